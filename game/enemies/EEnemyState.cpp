/*
 * Maps enemy states to fixed names, which EnemyView puts in its trace events and in its
 * repeated-state error. The returned literals last for the whole run, so callers need not copy or
 * free them.
 */
#include "game/enemies/EEnemyState.h"

#include <stdexcept>

namespace Brimvale::Enemies {

const char* EnemyStateName(EEnemyState state) {
    switch (state) {
        case EEnemyState::None:
            return "None";
        case EEnemyState::UnawareOfPlayer:
            return "UnawareOfPlayer";
        case EEnemyState::WaitBeforeAttack:
            return "WaitBeforeAttack";
        case EEnemyState::SurroundPlayer:
            return "SurroundPlayer";
        case EEnemyState::ComeCloserToPlayer:
            return "ComeCloserToPlayer";
        case EEnemyState::PrepareToHit:
            return "PrepareToHit";
        case EEnemyState::Hit:
            return "Hit";
        case EEnemyState::Hurt:
            return "Hurt";
        case EEnemyState::Dead:
            return "Dead";
    }
    // Reached only by a number cast to the enum without a matching enumerator.
    throw std::out_of_range("state");
}

}  // namespace Brimvale::Enemies

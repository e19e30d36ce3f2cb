/*
 * Gives each player state a printable name, as a static string that the caller must not free.
 */
#include "game/player/EPlayerState.h"

namespace Brimvale::Player {

const char* ToString(EPlayerState state) {
    switch (state) {
        case EPlayerState::None:
            return "None";
        case EPlayerState::Idle:
            return "Idle";
        case EPlayerState::Running:
            return "Running";
        case EPlayerState::Attacking:
            return "Attacking";
        case EPlayerState::SuperAttack:
            return "SuperAttack";
        case EPlayerState::Dead:
            return "Dead";
    }
    // Reached only by a value that matches no enumerator.
    return "?";
}

}  // namespace Brimvale::Player

// The states of an enemy's behaviour.
#pragma once

namespace Brimvale::Enemies {

enum class EEnemyState {
    None = 0,
    UnawareOfPlayer = 1,
    WaitBeforeAttack = 2,
    SurroundPlayer = 3,
    ComeCloserToPlayer = 4,
    PrepareToHit = 5,
    Hit = 6,
    Hurt = 7,
    Dead = 8,
};

/// The enumeration name ("UnawareOfPlayer"); throws std::out_of_range for a value outside it.
const char* EnemyStateName(EEnemyState state);

}  // namespace Brimvale::Enemies

// The player state machine's states; None switches the machine off (during the finish run).
#pragma once

namespace Brimvale::Player {

enum class EPlayerState { None = 0, Idle = 1, Running = 2, Attacking = 3, SuperAttack = 4, Dead = 5 };

/// The enumerator's name ("Running").
const char* ToString(EPlayerState state);

}  // namespace Brimvale::Player

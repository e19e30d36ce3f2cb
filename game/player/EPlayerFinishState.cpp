/*
 * Gives the finish run's states printable names, which FinishFsm writes to its trace.
 */
#include "game/player/EPlayerFinishState.h"

namespace Brimvale::Player {

const char* ToString(EPlayerFinishState state) {
    switch (state) {
        case EPlayerFinishState::None:
            return "None";
        case EPlayerFinishState::GoToJumpPoint:
            return "GoToJumpPoint";
        case EPlayerFinishState::Jump:
            return "Jump";
        case EPlayerFinishState::Wave:
            return "Wave";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

}  // namespace Brimvale::Player

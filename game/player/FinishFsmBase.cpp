/*
 * Ties each active finish state to a handler the derived machine supplies.
 */
#include "game/player/FinishFsmBase.h"

namespace Brimvale::Player {

FinishFsmBase::FinishFsmBase() {
    InitState();
    // The lambdas put off the virtual calls until the derived object is complete.
    AddOnEnterAction(EPlayerFinishState::GoToJumpPoint, [this] { OnEnter_GoToJumpPoint(); });
    AddOnEnterAction(EPlayerFinishState::Jump, [this] { OnEnter_Jump(); });
    AddOnEnterAction(EPlayerFinishState::Wave, [this] { OnEnter_Wave(); });
}

}  // namespace Brimvale::Player

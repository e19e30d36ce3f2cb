#include "game/player/PlayerFsmBase.h"

namespace Brimvale::Player {

PlayerFsmBase::PlayerFsmBase() {
    InitState();
    // Through the virtual table, so the subclass's handlers run.
    AddOnEnterAction(EPlayerState::Attacking, [this] { OnEnter_Attack(); });
    AddOnEnterAction(EPlayerState::SuperAttack, [this] { OnEnter_SuperAttack(); });
    AddOnEnterAction(EPlayerState::Dead, [this] { OnEnter_Dead(); });
}

}  // namespace Brimvale::Player

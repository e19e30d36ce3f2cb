#include "game/player/PlayerAnimListener.h"

#include "engine/core/Log.h"
#include "engine/di/Container.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/core/Effects.h"
#include "game/session/IPlayerController.h"

namespace Brimvale::Player {

void PlayerAnimListener::Inject(Engine::Di::Container& container) {
    Set(container.TryResolve<IPlayerController>());
}

void PlayerAnimListener::OnAnimationEvent(std::string_view name) {
    // A slash's effect is not an animation event: the state machine plays it with the slash.
    if (name == "OnGroundHit") OnGroundHit();
}

void PlayerAnimListener::OnGroundHit() {
    if (!_playerController) {
        // A model shown outside a level (the gallery) has no controller to land.
        Engine::Log::Warning("a landing without a player controller is ignored", gameObject().Name(),
                             TypeName());
        return;
    }
    _playerController->SuperPowerJumpEnd();
    // The landing throws up dust around the feet.
    Utilities::Effects::Burst(gameObject(), Utilities::Effects::kDust, transform().Position());
}

}  // namespace Brimvale::Player

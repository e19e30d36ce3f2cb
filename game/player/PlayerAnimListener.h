// On the character's animated model: takes the animation events of the hero's states. The jump's
// landing ("OnGroundHit") ends a super jump or the finish jump.
#pragma once

#include <string_view>

#include "engine/anim/IAnimationEventReceiver.h"
#include "engine/di/Interfaces.h"
#include "engine/scene/Component.h"

namespace Brimvale::Player {

class IPlayerController;

class PlayerAnimListener : public Engine::Component,
                           public Engine::Anim::IAnimationEventReceiver,
                           public Engine::Di::IInjectable {
public:
    void Inject(Engine::Di::Container& container) override;
    void OnAnimationEvent(std::string_view name) override;

    /// The landing of a jump.
    void OnGroundHit();

    /// For listeners built in code.
    void Set(IPlayerController* controller) { _playerController = controller; }

private:
    IPlayerController* _playerController = nullptr;
};

}  // namespace Brimvale::Player

// Implemented by components that react to animation events: an Animator calls OnAnimationEvent on
// every component of its own object that implements this, with the event's name ("OnGroundHit").
#pragma once

#include <string_view>

namespace Engine::Anim {

class IAnimationEventReceiver {
public:
    virtual ~IAnimationEventReceiver() = default;
    virtual void OnAnimationEvent(std::string_view name) = 0;
};

}  // namespace Engine::Anim

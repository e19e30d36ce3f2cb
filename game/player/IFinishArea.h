// The level's finish area as the finish run needs it: where to jump from and to, and the level's
// completion once the final wave has gone off.
#pragma once

#include "engine/core/Math.h"
#include "game/level/PlatformView.h"

namespace Brimvale::Player {

class IFinishArea {
public:
    virtual ~IFinishArea() = default;

    /// World position of the jump point, where the run turns into the leap.
    virtual Engine::Vector3 JumpPoint() const = 0;
    /// World position of the landing point.
    virtual Engine::Vector3 LandingPoint() const = 0;
    /// Where the landing point will be `seconds` of game time from now: the landing platform may
    /// still be flying in.
    virtual Engine::Vector3 LandingPointIn(float seconds) const = 0;
    /// The landing platform's box where it comes to rest.
    virtual Level::PlatformBounds LandingPlatformAtRest() const = 0;
    /// Completes the level (fireworks, then the win screen); once.
    virtual void CompleteLevel() = 0;

protected:
    IFinishArea() = default;
};

}  // namespace Brimvale::Player

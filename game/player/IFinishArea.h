// The level's finish area as the finish run needs it: where to jump from and to, and the level's
// completion once the final wave has gone off.
#pragma once

#include "engine/core/Math.h"

namespace Brimvale::Player {

class IFinishArea {
public:
    virtual ~IFinishArea() = default;

    /// World position of the jump point, where the run turns into the leap.
    virtual Engine::Vector3 JumpPoint() const = 0;
    /// World position of the landing point.
    virtual Engine::Vector3 LandingPoint() const = 0;
    /// Completes the level (fireworks, then the win screen); once.
    virtual void CompleteLevel() = 0;

protected:
    IFinishArea() = default;
};

}  // namespace Brimvale::Player

// Drives a tween manager the way the frame loop does: the engine clock starts a frame, then the
// manager advances by that frame's scaled and unscaled deltas.
#pragma once

#include "engine/core/Time.h"
#include "engine/tween/TweenManager.h"

namespace TweenTests {

struct TweenClock {
    Engine::Tween::TweenManager& manager;

    /// One frame of `seconds` real time; tweens created before it advance by its delta.
    void Tick(float seconds, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            Engine::Time::BeginFrame(seconds);
            manager.Update(Engine::Time::deltaTime(), Engine::Time::unscaledDeltaTime());
        }
    }
};

}  // namespace TweenTests

#include "engine/core/Time.h"

#include <algorithm>

namespace Engine {

float Time::BeginFrame(float unscaledDelta) {
    TimeState& s = Now();
    unscaledDelta = std::clamp(unscaledDelta, 0.0f, kMaxDelta);
    s.unscaledDeltaTime = unscaledDelta;
    s.deltaTime = unscaledDelta * s.timeScale;
    s.unscaledTime += unscaledDelta;
    s.time += s.deltaTime;
    ++s.frameCount;
    return s.deltaTime;
}

int Time::TakeFixedSteps(int maxSteps) {
    TimeState& s = Now();
    if (s.fixedDeltaTime <= 0) return 0;
    int steps = 0;
    // Small tolerance so that a 1/60 frame with a 1/60 step takes exactly one step despite rounding.
    while (s.fixedTime + s.fixedDeltaTime <= s.time + 1e-7 && steps < maxSteps) {
        s.fixedTime += s.fixedDeltaTime;
        ++steps;
    }
    if (steps == maxSteps) s.fixedTime = std::max(s.fixedTime, s.time - s.fixedDeltaTime);
    return steps;
}

}  // namespace Engine

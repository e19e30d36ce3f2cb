/*
 * Advances the scaled and unscaled clocks once a frame, then lets the fixed clock catch up in
 * whole steps. BeginFrame has to run before TakeFixedSteps, which measures against the time it
 * set.
 */
#include "engine/core/Time.h"

#include <algorithm>

namespace Engine {

float Time::BeginFrame(float unscaledDelta) {
    unscaledDelta = std::clamp(unscaledDelta, 0.0f, kMaxDelta);
    s_unscaledDeltaTime = unscaledDelta;
    s_deltaTime = unscaledDelta * s_timeScale;
    s_unscaledTime += unscaledDelta;
    s_time += s_deltaTime;
    ++s_frameCount;
    return s_deltaTime;
}

int Time::TakeFixedSteps(int maxSteps) {
    if (s_fixedDeltaTime <= 0) return 0;
    int steps = 0;
    // Small tolerance so that a 1/60 frame with a 1/60 step takes exactly one step despite rounding.
    while (s_fixedTime + s_fixedDeltaTime <= s_time + 1e-7 && steps < maxSteps) {
        s_fixedTime += s_fixedDeltaTime;
        ++steps;
    }
    // At the cap, backlog beyond one step is dropped: with time 1.0, step 0.02 and 8 steps from 0,
    // the fixed clock jumps from 0.16 to 0.98.
    if (steps == maxSteps) s_fixedTime = std::max(s_fixedTime, s_time - s_fixedDeltaTime);
    return steps;
}

void Time::Reset() {
    s_time = s_unscaledTime = s_fixedTime = 0;
    s_deltaTime = s_unscaledDeltaTime = 0;
    s_timeScale = 1;
    s_fixedDeltaTime = 0.02f;
    s_frameCount = 0;
    s_inFixedStep = false;
}

}  // namespace Engine

// The engine clock. Each run has its own (a part of the run's state); the frame loop advances it,
// tests may drive it directly.
#pragma once

#include <cstdint>

#include "engine/core/CurrentRun.h"

namespace Engine {

/// The clock's readings in one run (all in seconds).
struct TimeState {
    double time = 0, unscaledTime = 0, fixedTime = 0;
    float deltaTime = 0, unscaledDeltaTime = 0, timeScale = 1, fixedDeltaTime = 0.02f;
    int64_t frameCount = 0;
    bool inFixedStep = false;
};

/// Game time runs with the time scale; real ("unscaled") time does not. All values in seconds.
class Time {
public:
    /// Game time since start (slows with the time scale).
    static double time() { return Now().time; }
    /// Real time since start.
    static double unscaledTime() { return Now().unscaledTime; }
    /// Scaled duration of the current frame.
    static float deltaTime() { return Now().inFixedStep ? Now().fixedDeltaTime : Now().deltaTime; }
    static float unscaledDeltaTime() { return Now().unscaledDeltaTime; }
    static float timeScale() { return Now().timeScale; }
    /// Kept within [0, kMaxTimeScale] (NaN counts as 0), so scaled steps stay finite and small.
    static void SetTimeScale(float scale) {
        Now().timeScale = scale >= 0 ? (scale < kMaxTimeScale ? scale : kMaxTimeScale) : 0;
    }
    static float fixedDeltaTime() { return Now().fixedDeltaTime; }
    static void SetFixedDeltaTime(float dt) { Now().fixedDeltaTime = dt; }
    /// Game time at the last fixed step.
    static double fixedTime() { return Now().fixedTime; }
    static int64_t frameCount() { return Now().frameCount; }
    static bool inFixedStep() { return Now().inFixedStep; }

    /// Starts a new frame whose real duration is `unscaledDelta`; returns the scaled delta.
    static float BeginFrame(float unscaledDelta);
    /// Number of fixed steps the scaled time owes now; advances the fixed clock by that many.
    static int TakeFixedSteps(int maxSteps = 8);
    static void SetInFixedStep(bool v) { Now().inFixedStep = v; }

    /// Longest frame the clock accepts, so a stall does not become a huge step.
    static constexpr float kMaxDelta = 1.0f / 3.0f;
    /// The fastest game time may run against real time.
    static constexpr float kMaxTimeScale = 100.0f;

private:
    static TimeState& Now() { return CurrentRun<TimeState>::Get(); }
};

}  // namespace Engine

// The engine clock. One clock per process; the frame loop advances it, tests may drive it directly.
#pragma once

#include <cstdint>

namespace Engine {

/// Game time runs with the time scale; real ("unscaled") time does not. All values in seconds.
class Time {
public:
    /// Game time since start (slows with the time scale).
    static double time() { return s_time; }
    /// Real time since start.
    static double unscaledTime() { return s_unscaledTime; }
    /// Scaled duration of the current frame.
    static float deltaTime() { return s_inFixedStep ? s_fixedDeltaTime : s_deltaTime; }
    static float unscaledDeltaTime() { return s_unscaledDeltaTime; }
    static float timeScale() { return s_timeScale; }
    /// Kept within [0, kMaxTimeScale] (NaN counts as 0), so scaled steps stay finite and small.
    static void SetTimeScale(float scale) {
        s_timeScale = scale >= 0 ? (scale < kMaxTimeScale ? scale : kMaxTimeScale) : 0;
    }
    static float fixedDeltaTime() { return s_fixedDeltaTime; }
    static void SetFixedDeltaTime(float dt) { s_fixedDeltaTime = dt; }
    /// Game time at the last fixed step.
    static double fixedTime() { return s_fixedTime; }
    static int64_t frameCount() { return s_frameCount; }
    static bool inFixedStep() { return s_inFixedStep; }

    /// Starts a new frame whose real duration is `unscaledDelta`; returns the scaled delta.
    static float BeginFrame(float unscaledDelta);
    /// Number of fixed steps the scaled time owes now; advances the fixed clock by that many.
    static int TakeFixedSteps(int maxSteps = 8);
    static void SetInFixedStep(bool v) { s_inFixedStep = v; }
    /// Back to the state at process start (tests).
    static void Reset();

    /// Longest frame the clock accepts, so a stall does not become a huge step.
    static constexpr float kMaxDelta = 1.0f / 3.0f;
    /// The fastest game time may run against real time.
    static constexpr float kMaxTimeScale = 100.0f;

private:
    static inline double s_time = 0, s_unscaledTime = 0, s_fixedTime = 0;
    static inline float s_deltaTime = 0, s_unscaledDeltaTime = 0, s_timeScale = 1, s_fixedDeltaTime = 0.02f;
    static inline int64_t s_frameCount = 0;
    static inline bool s_inFixedStep = false;
};

}  // namespace Engine

/*
 * Each update advances the shake, picks the live virtual camera, lets it compute its framing, then
 * copies its field of view and placement to the main Camera with the shake offset added on top.
 * All of it works on the one CameraRigState of the current run, so Shake and StopShake only edit
 * that state, and a new shake first shows at the next UpdateAll.
 */
#include "engine/render/CameraRig.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/GameObject.h"

namespace Engine::Render {

namespace {
using RigState = CameraRigState;

// A fixed tremble per axis from a few unrelated frequencies, so a shake looks the same every run.
Vector3 Tremble(float t) {
    return {std::sin(t * 53.0f) * 0.7f + std::sin(t * 31.0f + 1.3f) * 0.3f,
            std::sin(t * 47.0f + 2.1f) * 0.6f + std::sin(t * 23.0f + 0.4f) * 0.4f,
            std::sin(t * 41.0f + 4.2f) * 0.5f};
}

// Fades with the square of the time left: amplitude 0.4 and duration 0.5 at time 0.25 give left =
// 0.5 and a scale of 0.4 * 0.25 = 0.1. A resting state has time and duration both 0, so the early
// return also keeps the division from meeting a zero duration.
void AdvanceShake(RigState& state, float deltaTime) {
    if (state.shakeTime >= state.shakeDuration) {
        state.shakeOffset = Vector3(0);
        return;
    }
    state.shakeTime += std::max(deltaTime, 0.0f);
    const float left = std::max(0.0f, 1.0f - state.shakeTime / state.shakeDuration);
    state.shakeOffset = Tremble(state.shakeTime) * (state.shakeAmplitude * left * left);
}
RigState& State() {
    return CurrentRun<CameraRigState>::Get();
}
}  // namespace

void CameraRig::UpdateAll() {
    UpdateAll(Time::unscaledDeltaTime());
}

void CameraRig::UpdateAll(float deltaTime) {
    RigState& state = State();
    AdvanceShake(state, deltaTime);
    VirtualCamera* live = LiveCamera();
    if (!live) {
        // Forgetting the camera makes even the same one count as new when it comes back, so it
        // snaps instead of easing from an old state.
        state.live.Reset();
        return;
    }
    // Must compare before the next line stores the new camera, or no change would ever be seen.
    if (state.live.Get() != live) live->PreviousStateIsValid = false;
    state.live = live;

    Camera* camera = Camera::Main();
    const float aspect =
        camera ? camera->Aspect()
               : static_cast<float>(Screen::Width()) / static_cast<float>(std::max(Screen::Height(), 1));
    live->UpdateCameraState(aspect, deltaTime);
    if (!camera) return;
    camera->SetFieldOfView(live->FieldOfView);
    const Transform& placement = live->transform();
    // When both share one transform, writing the offset back would feed it into the next frame's
    // placement and the shake would pile up.
    if (&camera->transform() != &placement)
        camera->transform().SetPositionAndRotation(placement.Position() + state.shakeOffset,
                                                   placement.Rotation());
}

VirtualCamera* CameraRig::LiveCamera() {
    VirtualCamera* best = nullptr;
    // With >= a later camera in the list wins a tie.
    for (VirtualCamera* c : VirtualCamera::ActiveCameras())
        if (!best || c->Priority >= best->Priority) best = c;
    return best;
}

void CameraRig::Shake(float amplitude, float duration) {
    // Written as negated comparisons so that NaN is turned away too.
    if (!(amplitude > 0) || !(duration > 0)) return;
    RigState& state = State();
    const bool running = state.shakeTime < state.shakeDuration;
    const float left = running ? 1.0f - state.shakeTime / state.shakeDuration : 0.0f;
    // Strength is compared as faded so far: a shake of amplitude 1 at half its duration counts as
    // 0.25, so a new one of 0.3 replaces it and one of 0.2 is dropped.
    const float now = state.shakeAmplitude * left * left;
    if (now >= amplitude) return;
    state.shakeAmplitude = amplitude;
    state.shakeDuration = duration;
    state.shakeTime = 0;
    if (Trace::Enabled()) Trace::Emit("camera_shake", {{"amplitude", amplitude}, {"duration", duration}});
}

Vector3 CameraRig::ShakeOffset() {
    return State().shakeOffset;
}

void CameraRig::StopShake() {
    RigState& state = State();
    state.shakeTime = state.shakeDuration = 0;
    state.shakeOffset = Vector3(0);
}

}  // namespace Engine::Render

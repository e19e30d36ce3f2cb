#include "engine/render/CameraRig.h"

#include <algorithm>

#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/GameObject.h"

namespace Engine::Render {

namespace {
struct RigState {
    WeakRef<VirtualCamera> live;
    bool ignoreTimeScale = true;
};
RigState& State() {
    static RigState state;
    return state;
}
}  // namespace

void CameraRig::UpdateAll() {
    UpdateAll(State().ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void CameraRig::UpdateAll(float deltaTime) {
    RigState& state = State();
    VirtualCamera* live = LiveCamera();
    if (!live) {
        state.live.Reset();
        return;
    }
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
    if (&camera->transform() != &placement)
        camera->transform().SetPositionAndRotation(placement.Position(), placement.Rotation());
}

VirtualCamera* CameraRig::LiveCamera() {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* c : VirtualCamera::ActiveCameras())
        if (!best || c->Priority >= best->Priority) best = c;
    return best;
}

void CameraRig::SetIgnoreTimeScale(bool ignore) {
    State().ignoreTimeScale = ignore;
}
bool CameraRig::IgnoreTimeScale() {
    return State().ignoreTimeScale;
}

}  // namespace Engine::Render

/*
 * A repeating timer in game time drives the bursts: StartFireworks sets it, and each tick calls
 * SpawnConfetti, which draws a random pair, has ViewOffset turn it into a point in the camera's
 * space and plays one effect there on a new child object. The timer's subscription is the only
 * running state, so replacing or disposing it is what ends a run. Read rejects bad settings at
 * load, but settings given in code do not pass through it.
 */
#include "game/finish/Fireworks.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/ParticleSystem.h"
#include "engine/rx/Scheduler.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SettingsReader.h"
#include "game/core/ExtensionMethods.h"
#include "game/core/SoundPlayer.h"

namespace Brimvale {

using Engine::Vector3;

void Fireworks::Read(Engine::SettingsReader& r) {
    r.Field("_interval", _settings.interval);
    r.Field("_narrowFactor", _settings.narrowFactor);
    r.Field("_cameraDistance", _settings.cameraDistance);
    r.Field("_prefabs", _settings.prefabs);
    // Zero or less would burst every frame; a factor beyond 1 would leave the view.
    if (!(_settings.interval > 0)) r.Fail("_interval", "must be more than 0");
    // Written as a negated test so that NaN, which fails every comparison, is rejected too.
    if (!(_settings.narrowFactor >= 0 && _settings.narrowFactor <= 1))
        r.Fail("_narrowFactor", "must be 0 to 1");
    if (!(_settings.cameraDistance > 0)) r.Fail("_cameraDistance", "must be more than 0");
    if (_settings.prefabs.empty()) r.Fail("_prefabs", "must name at least one effect");
    // A misspelt effect is found at load, not at the first burst of a won level.
    for (const std::string& name : _settings.prefabs) {
        // An effect that fails to load is reported against its setting, and the loop goes on to
        // check the remaining names.
        try {
            Engine::Render::ParticleEffect::Load(name);
        } catch (const std::exception& e) {
            r.Fail("_prefabs", e.what());
        }
    }
}

void Fireworks::Update() {
    // A developer shortcut on a keyboard.
    if (Engine::Input::GetKeyDown("Space")) StartFireworks();
}

void Fireworks::OnDestroy() {
    // The timer's callback captures this object, so it must not outlive it.
    _confetti.Dispose();
}

Engine::Render::Camera* Fireworks::Camera() const {
    return Engine::Render::Camera::Main();
}

void Fireworks::StartFireworks() {
    _confetti.Dispose();
    _confetti = Engine::Scheduler::Interval(_settings.interval, [this] { SpawnConfetti(); });
    if (Engine::Trace::Enabled())
        Engine::Trace::Emit("fireworks_started",
                            {{"object", gameObject().Name()}, {"interval", _settings.interval}});
    Audio::SoundPlayer::PlayIfAny(Audio::ESound::Fireworks);
}

Vector3 Fireworks::ViewOffset(float verticalFov, float horizontalFov, float rx, float ry, float narrowFactor,
                              float cameraDistance) {
    // The tangent of half the view angle is the view's half-extent at distance 1. With both angles
    // at 90 degrees it is 1, so rx 0.5, ry 1, factor 0.7 and distance 14 give (4.9, 9.8, 14).
    const float a = std::tan(horizontalFov * Engine::Math::Deg2Rad * 0.5f);
    const float b = std::tan(verticalFov * Engine::Math::Deg2Rad * 0.5f);
    return {a * rx * narrowFactor * cameraDistance, b * ry * narrowFactor * cameraDistance, cameraDistance};
}

void Fireworks::SpawnConfetti() {
    Engine::Render::Camera* camera = Camera();
    if (!camera) {
        Engine::Log::Warning("no main camera: no confetti spawns", gameObject().Name(), TypeName());
        return;
    }
    // Settings made in code may name no effect, and the random pick below needs at least one.
    if (_settings.prefabs.empty()) return;
    // x first, then y: the order the random source is drawn in keeps seeded runs repeatable.
    const float rx = Engine::Random::Range(-1.0f, 1.0f);
    // Starting at 0 instead of -1 is what keeps bursts out of the lower half of the view.
    const float ry = Engine::Random::Range(0.0f, 1.0f);
    const Vector3 offset = ViewOffset(camera->FieldOfView(), camera->HorizontalFieldOfView(), rx, ry,
                                      _settings.narrowFactor, _settings.cameraDistance);
    const Engine::Transform& view = camera->transform();
    // The camera is read anew for each burst, so bursts follow it as it moves; those already
    // placed stay where they are.
    const Vector3 position = view.Position() + view.Rotation() * offset;
    const std::string& effect = Utilities::RandomItem(_settings.prefabs);

    Engine::GameObject& go = gameObject().GetScene().CreateObject("Confetti " + effect, &transform());
    go.transform().SetPosition(position);
    go.transform().SetRotation(Engine::Quaternion(1, 0, 0, 0));
    auto* particles = go.AddComponent<Engine::Render::ParticleSystem>();
    particles->SetEffect(effect);
    particles->Play();
    if (Engine::Trace::Enabled())
        Engine::Trace::Emit("confetti",
                            {{"effect", effect}, {"position", {position.x, position.y, position.z}}});
}

}  // namespace Brimvale

/*
 * Ties a particle emitter to a scene object: settings fill its effect, activation can start it,
 * deactivation clears it, and LateUpdate advances it through Simulate. Play arms a stop action,
 * which Simulate carries out once this system and those below it have died out. One-off bursts
 * follow a loop of their own: PlayAt takes an idle one or makes one and wakes it, and Simulate
 * puts it to sleep and back on the idle list. Bursts swap their own generator with the global one
 * while they run, and each swap must be undone before other code draws.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneDataError.h"
#include "engine/scene/SettingsReader.h"
#include "engine/scene/Transform.h"

namespace Engine::Render {

// Three layers, the later winning: the current effect, the named file, which replaces all of it,
// and the fields written in the scene. The component's own keys are passed along so that they
// raise no warning.
void ParticleSystem::Read(SettingsReader& reader) {
    ParticleEffect effect = Effect();
    if (reader.Has("effect")) {
        std::string name;
        reader.Field("effect", name);
        try {
            effect = ParticleEffect::Load(name);
        } catch (const SceneDataError& e) {
            reader.Fail("effect", e.what());
        }
    }
    effect.Read(reader, {"type", "enabled", "effect"});
    SetEffect(effect);
}

void ParticleSystem::OnEnable() {
    _listed.Add(this);
    if (Effect().playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    _emitter.Stop();
    _emitter.Clear();
    // Without this, a stop action armed earlier would still be due when the object is enabled
    // again.
    _stopActionPending = false;
    _listed.Remove();
}

const std::vector<ParticleSystem*>& ParticleSystem::ActiveSystems() {
    return EnabledList<ParticleSystem>::All();
}

void ParticleSystem::LateUpdate() {
    Simulate(Effect().unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

template <typename F>
void ParticleSystem::ForSelfOrTree(bool withChildren, F&& f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    gameObject().ForEachComponentInChildren<ParticleSystem>(false, [&](ParticleSystem* s) { f(*s); });
}

// Each system reached is checked on its own, and its stop action is armed even when the emitter
// was already playing.
void ParticleSystem::Play(bool withChildren) {
    ForSelfOrTree(withChildren, [](ParticleSystem& s) {
        if (!s.IsActiveAndEnabled()) return;
        s._emitter.Play();
        s._stopActionPending = true;
    });
}

// The stop action stays armed, so it can still run in a later Simulate once the remaining
// particles are gone.
void ParticleSystem::Stop(bool withChildren, bool clear) {
    ForSelfOrTree(withChildren, [clear](ParticleSystem& s) {
        s._emitter.Stop();
        if (clear) s._emitter.Clear();
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSelfOrTree(withChildren, [](ParticleSystem& s) { s._emitter.Clear(); });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    if (_emitter.IsAlive() || !withChildren) return _emitter.IsAlive();
    bool alive = false;
    gameObject().ForEachComponentInChildren<ParticleSystem>(
        false, [&](const ParticleSystem* s) { alive = alive || s->_emitter.IsAlive(); });
    return alive;
}

// Uses the same averaged scale as ParticleRenderer::BuildInstances; the two should change
// together.
ParticleEmitterPlacement ParticleSystem::Placement() const {
    const Transform& t = transform();
    const Vector3 s = t.LossyScale();
    return {t.LocalToWorldMatrix(), t.Rotation(), (std::fabs(s.x) + std::fabs(s.y) + std::fabs(s.z)) / 3.0f};
}

// The idle list spans scenes, hence the scene check. The entry leaves the list just before the
// return, so the loop never goes on over a changed list.
ParticleSystem* ParticleSystem::TakeIdleBurst(const Scene& scene, const std::string& name) {
    for (IdleBurst* idle : EnabledList<IdleBurst>::All()) {
        ParticleSystem* s = idle ? idle->system : nullptr;
        if (!s || &s->gameObject().GetScene() != &scene || s->gameObject().IsDestroying() ||
            s->Effect().name != name)
            continue;
        s->_idleListed.Remove();
        return s;
    }
    return nullptr;
}

ParticleSystem& ParticleSystem::NewBurst(Scene& scene, const ParticleEffect& effect, uint32_t seed) {
    GameObject& object = scene.CreateObject(effect.name);
    // Made inactive before the component is added, so that the effect does not play before PlayAt
    // has placed and woken it.
    object.SetActive(false);
    ParticleSystem* system = object.AddComponent<ParticleSystem>();
    system->_burst = true;
    system->_ownRandom = std::make_unique<std::mt19937>(seed);
    system->SetEffect(effect);
    return *system;
}

void ParticleSystem::Prepare(Scene& scene, const std::string& name, int count) {
    const ParticleEffect& effect = ParticleEffect::Load(name);
    for (const IdleBurst* idle : EnabledList<IdleBurst>::All())
        if (const ParticleSystem* s = idle ? idle->system : nullptr;
            s && &s->gameObject().GetScene() == &scene && !s->gameObject().IsDestroying() &&
            s->Effect().name == name)
            --count;
    // With a count of 5 and 2 already waiting, 3 are made; bursts now playing are not counted.
    // PlayAt replaces the seed 0 before the burst plays.
    for (; count > 0; --count) {
        ParticleSystem& system = NewBurst(scene, effect, 0);
        system._idleListed.Add(&system._idle);
    }
}

ParticleSystem& ParticleSystem::PlayAt(Scene& scene, const std::string& name, Vector3 position) {
    const ParticleEffect& effect = ParticleEffect::Load(name);
    // Counts the bursts of all effects to vary the seed: 0x5eed0000, then 0x5eed0001. The same
    // order of bursts thus gets the same seeds in each run.
    static uint32_t bursts = 0;
    ParticleSystem* system = TakeIdleBurst(scene, name);
    if (system)
        system->_ownRandom->seed(0x5eed0000u + bursts++);
    else
        system = &NewBurst(scene, effect, 0x5eed0000u + bursts++);
    system->transform().SetPosition(position);
    // Waking the object plays the effect when it plays on awake: from the burst's generator too.
    std::swap(Random::Generator(), *system->_ownRandom);
    system->gameObject().SetActive(true);
    // Needed for effects that do not play on awake; one already playing goes on.
    system->Play(false);
    std::swap(Random::Generator(), *system->_ownRandom);
    return *system;
}

void ParticleSystem::Simulate(float dt) {
    if (_ownRandom) {
        std::swap(Random::Generator(), *_ownRandom);
        _emitter.Simulate(dt, Placement());
        std::swap(Random::Generator(), *_ownRandom);
    } else {
        _emitter.Simulate(dt, Placement());
    }
    // A burst ignores the effect's own stop action, since "destroy" would take away the object
    // that is meant to be reused.
    const ParticleStopAction action = _burst ? ParticleStopAction::Disable : Effect().stopAction;
    if (!_stopActionPending || action == ParticleStopAction::None || IsAlive(true)) return;
    _stopActionPending = false;
    if (_burst) {
        gameObject().SetActive(false);
        _idleListed.Add(&_idle);
    } else if (action == ParticleStopAction::Destroy) {
        Engine::Destroy(gameObject());
    } else {
        gameObject().SetActive(false);
    }
}

}  // namespace Engine::Render

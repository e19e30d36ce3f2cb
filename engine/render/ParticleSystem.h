// A particle effect on a scene object: emits from the object's transform, simulates in LateUpdate
// on game time or real time (the effect's "unscaledTime"), and draws through ParticleRenderer.
// With "playOnAwake" it plays whenever its object becomes active; deactivation stops and clears it.
//
// Scene settings: "effect": "<name>" takes assets/particles/<name>.json; every effect field (see
// ParticleEffect) may also be written here, over the file's values or on its own.
#pragma once

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Math.h"

#include "engine/render/ParticleEffect.h"
#include "engine/render/detail/ParticleEmitter.h"
#include "engine/scene/Component.h"
#include "engine/scene/EnabledList.h"

namespace Engine {
class Scene;
}

namespace Engine::Render {

class ParticleSystem : public Component {
public:
    void Read(SettingsReader& reader) override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    /// Replaces the effect: emission stops, live particles stay.
    void SetEffect(const ParticleEffect& effect) { _emitter.SetEffect(effect); }
    /// The effect file "particles/<name>.json". Throws SceneDataError when it is missing or malformed.
    void SetEffect(const std::string& name) { SetEffect(ParticleEffect::Load(name)); }
    const ParticleEffect& Effect() const { return _emitter.Effect(); }

    /// Starts emission from the beginning (a playing system goes on). With children, every
    /// particle system on active objects below this one plays too. Needs an active object.
    void Play(bool withChildren = true);
    /// Ends emission; live particles finish their lives unless `clear`.
    void Stop(bool withChildren = true, bool clear = false);
    void Clear(bool withChildren = true);
    /// Emitting or with live particles (here, or below when withChildren).
    bool IsAlive(bool withChildren = true) const;
    bool IsPlaying() const { return _emitter.IsPlaying(); }
    const std::vector<Particle>& Particles() const { return _emitter.Particles(); }
    size_t ParticleCount() const { return _emitter.Count(); }

    /// Advances this system alone by `dt` seconds (LateUpdate does it with the frame's delta),
    /// then runs the stop action once everything has died.
    void Simulate(float dt);

    /// Plays the effect "particles/<name>.json" once at `position`, on an object of its own in
    /// `scene` (sparks of a hit, a puff of dust). When the last particle has died the object goes
    /// inactive and waits for the next burst of that effect in that scene, which plays on it again:
    /// bursts that come with every kill make no objects once as many as play at once exist. Its
    /// particles draw from a generator of their own, so a burst never shifts the game's random
    /// sequence. Throws SceneDataError when the effect is missing or malformed.
    static ParticleSystem& PlayAt(Scene& scene, const std::string& name, Vector3 position);
    /// Makes `count` bursts of the effect wait in `scene` (fewer when some wait already), so that
    /// as many bursts at once make no objects in play. Throws as PlayAt.
    static void Prepare(Scene& scene, const std::string& name, int count);

    /// Enabled systems on active objects, in the order they were enabled.
    static const std::vector<ParticleSystem*>& ActiveSystems();

private:
    template <typename F>
    void ForSelfOrTree(bool withChildren, F&& f);
    ParticleEmitterPlacement Placement() const;

    // A finished burst waiting to be played again (the run's list of them is an EnabledList).
    struct IdleBurst {
        ParticleSystem* system;
    };
    static ParticleSystem* TakeIdleBurst(const Scene& scene, const std::string& name);
    /// A new burst's object, inactive, its effect set.
    static ParticleSystem& NewBurst(Scene& scene, const ParticleEffect& effect, uint32_t seed);

    ParticleEmitter _emitter;
    EnabledList<ParticleSystem>::Entry _listed;
    bool _stopActionPending = false;           // played since the last stop action
    std::unique_ptr<std::mt19937> _ownRandom;  // bursts: swapped in while simulating
    bool _burst = false;                       // made by PlayAt
    IdleBurst _idle{this};
    EnabledList<IdleBurst>::Entry _idleListed;
};

}  // namespace Engine::Render

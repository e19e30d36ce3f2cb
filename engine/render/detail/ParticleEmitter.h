// The simulation behind a ParticleSystem, free of scene objects: the emission clock (duration,
// looping, start delay, rate and bursts), spawning from the effect's shape, and the motion of the
// live particles (gravity, drag, spin). Every random draw comes from the engine's shared Random,
// so a seeded run repeats exactly. Particles live in one contiguous array that keeps its memory;
// dead ones are swapped out, so a steady effect allocates nothing per frame.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/detail/Particle.h"

namespace Engine::Render {

/// Where the emitter is during a step.
struct ParticleEmitterPlacement {
    Matrix4 localToWorld{1.0f};
    Quaternion rotation{1, 0, 0, 0};
    float scale = 1;  // uniform scale of the emitter: shape, speed and size grow with it
};

class ParticleEmitter {
public:
    ParticleEmitter() = default;
    explicit ParticleEmitter(const ParticleEffect& effect) { SetEffect(effect); }

    /// Replaces the effect; emission stops and live particles stay.
    void SetEffect(const ParticleEffect& effect);
    const ParticleEffect& Effect() const { return _effect; }

    /// Starts emitting from the beginning of the duration (after the start delay). Live particles
    /// stay. Does nothing while already playing.
    void Play();
    /// Ends emission; live particles finish their lives.
    void Stop() { _playing = false; }
    /// Removes every live particle.
    void Clear() { _particles.clear(); }

    /// Emitting, or waiting out the start delay.
    bool IsPlaying() const { return _playing; }
    /// Playing or with live particles.
    bool IsAlive() const { return _playing || !_particles.empty(); }
    /// Seconds since Play, minus the start delay (negative during the delay).
    float Time() const { return _time; }

    /// Advances `dt` seconds: existing particles move and age (and die), then the particles due
    /// in this step are born, each already aged by the part of the step after its birth.
    void Simulate(float dt, const ParticleEmitterPlacement& placement);

    const std::vector<Particle>& Particles() const { return _particles; }
    size_t Count() const { return _particles.size(); }

private:
    /// Emits what falls in [from, to) of the cycle that began at absolute time `cycleStart`.
    void EmitWindow(float from, float to, float cycleStart, const ParticleEmitterPlacement& placement);
    void Spawn(float cycleTime, float preAge, const ParticleEmitterPlacement& placement);
    void Advance(Particle& p, float dt, Vector3 gravity, float dragFactor) const;
    Vector3 Gravity(const ParticleEmitterPlacement& placement) const;

    ParticleEffect _effect;
    std::vector<Particle> _particles;
    float _time = 0;
    float _rateCarry = 0;  // fraction of a particle owed by the rate, carried to the next step
    bool _playing = false;
};

}  // namespace Engine::Render

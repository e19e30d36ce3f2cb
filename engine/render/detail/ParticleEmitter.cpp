/*
 * Runs an emission clock and turns stretches of it into particles. Simulate first moves the live
 * particles and drops those whose life ends, then cuts the elapsed time into windows within a
 * cycle. EmitWindow works out the birth times that bursts and rate give for a window and calls
 * Spawn for each. Spawn samples the shape and brings the newborn up to the end of the step with
 * the same Advance that moves older particles, so emission has to come after the moving loop or
 * newborns would be advanced twice.
 */
#include "engine/render/detail/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"

namespace Engine::Render {

namespace {

constexpr float kGravity = 9.81f;
// A long frame owes at most this many loops of a looping effect; older ones would be dead anyway.
constexpr int kMaxCyclesPerStep = 4;

/// A random direction within `angleDeg` of the unit vector `axis` (uniform over the cap).
Vector3 RandomInCap(Vector3 axis, float angleDeg) {
    const float cosMax = std::cos(angleDeg * Math::Deg2Rad);
    // Equal steps in the cosine cover equal areas of a sphere, so a uniform cosine gives a uniform
    // direction. At 90 degrees cosT spans 0 to 1, a half sphere; at 180 it spans -1 to 1, the
    // whole one.
    const float cosT = 1 - Random::Value() * (1 - cosMax);
    // Rounding can push the difference just below zero, where the square root would give NaN.
    const float sinT = std::sqrt(std::max(0.0f, 1 - cosT * cosT));
    const float phi = Random::Value() * 2 * Math::Pi;
    // Crossing with a parallel vector gives zero, which cannot be normalised, so an axis near Y
    // takes X as its helper.
    const Vector3 helper = std::fabs(axis.y) < 0.99f ? Vector3(0, 1, 0) : Vector3(1, 0, 0);
    const Vector3 u = glm::normalize(glm::cross(helper, axis));
    const Vector3 v = glm::cross(axis, u);
    return glm::normalize(axis * cosT + (u * std::cos(phi) + v * std::sin(phi)) * sinT);
}

// A birth point and unit direction in the emitter's local space; Spawn applies the placement.
struct ShapeSample {
    Vector3 position{0};
    Vector3 direction{0, 1, 0};
};

ShapeSample SampleShape(const ParticleEffect& e, float cycleTime) {
    ShapeSample s;
    switch (e.shape) {
        case ParticleShapeType::Point:
            s.direction = RandomInCap({0, 1, 0}, e.angle);
            break;
        case ParticleShapeType::Cone: {
            // The square root spreads points evenly over the disc; a plain uniform radius would
            // crowd the centre.
            const float r = e.radius * std::sqrt(Random::Value());
            const float phi = Random::Value() * 2 * Math::Pi;
            s.position = {r * std::cos(phi), 0, r * std::sin(phi)};
            s.direction = RandomInCap({0, 1, 0}, e.angle);
            break;
        }
        case ParticleShapeType::Sphere:
        case ParticleShapeType::Hemisphere: {
            s.direction = RandomInCap({0, 1, 0}, e.shape == ParticleShapeType::Sphere ? 180.0f : 90.0f);
            // The cube root does the same for a volume: half the radius encloses an eighth of it,
            // and cbrt(1/8) is 1/2.
            s.position = s.direction * (e.radius * std::cbrt(Random::Value()));
            break;
        }
        case ParticleShapeType::Arc: {
            const float half = e.arc * 0.5f;
            const float along = e.sweep ? Math::Clamp01(cycleTime / e.duration) : Random::Value();
            // The arc is centred on +Z. With an arc of 90, a sweep a quarter of the way through
            // the duration gives -45 + 22.5 = -22.5 degrees.
            const float phi = (-half + e.arc * along) * Math::Deg2Rad;
            const Vector3 radial(std::sin(phi), 0, std::cos(phi));
            s.position = radial * e.radius;
            s.direction = RandomInCap(radial, e.angle);
            break;
        }
    }
    return s;
}

}  // namespace

void ParticleEmitter::SetEffect(const ParticleEffect& effect) {
    _effect = effect;
    _playing = false;
    _time = 0;
    _rateCarry = 0;
    _particles.reserve(static_cast<size_t>(_effect.maxParticles));
}

void ParticleEmitter::Play() {
    if (_playing) return;
    _playing = true;
    // A negative clock is the start delay: with a delay of 0.5 and steps of 0.2 it reads -0.3,
    // -0.1, then 0.1, and that third step emits the window from 0 to 0.1.
    _time = -_effect.startDelay.Sample();
    _rateCarry = 0;
}

Vector3 ParticleEmitter::Gravity(const ParticleEmitterPlacement& placement) const {
    const Vector3 world(0, -kGravity * _effect.gravity, 0);
    if (_effect.simulationSpace == ParticleSpace::World) return world;
    // Local particles are drawn through the emitter's scale, so their fall is divided by it.
    return glm::inverse(placement.rotation) * world / std::max(placement.scale, 1e-6f);
}

void ParticleEmitter::Advance(Particle& p, float dt, Vector3 gravity, float dragFactor) const {
    // Velocity is updated before position, so the move already uses the new velocity.
    p.velocity = (p.velocity + gravity * dt) * dragFactor;
    p.position += p.velocity * dt;
    p.rotation += p.angularVelocity * dt;
    p.age += dt;
}

void ParticleEmitter::Simulate(float dt, const ParticleEmitterPlacement& placement) {
    // Written as a negation so that a NaN step is rejected as well as zero and negative ones.
    if (!(dt > 0)) return;
    const Vector3 gravity = Gravity(placement);
    // Exponential decay makes the drag over two half steps equal to that over one full step.
    const float dragFactor = _effect.drag > 0 ? std::exp(-_effect.drag * dt) : 1.0f;
    for (size_t i = 0; i < _particles.size();) {
        Particle& p = _particles[i];
        if (p.age + dt >= p.lifetime) {
            // The last particle fills the gap and i stays put, so the moved one is still visited.
            // Array order is not kept.
            p = _particles.back();
            _particles.pop_back();
            continue;
        }
        Advance(p, dt, gravity, dragFactor);
        ++i;
    }
    if (!_playing) return;

    const float previous = _time;
    _time += dt;
    const float from = std::max(previous, 0.0f);
    if (_time <= from) return;  // still in the start delay
    const float duration = _effect.duration;
    if (!_effect.looping) {
        EmitWindow(from, std::min(_time, duration), 0, placement);
        if (_time >= duration) _playing = false;
        return;
    }
    float cycleStart = std::floor(from / duration) * duration;
    for (int cycle = 0; cycle < kMaxCyclesPerStep && cycleStart < _time; ++cycle, cycleStart += duration) {
        const float a = std::max(from, cycleStart) - cycleStart;
        const float b = std::min(_time, cycleStart + duration) - cycleStart;
        if (b > a) EmitWindow(a, b, cycleStart, placement);
    }
    // Keep the clock small so that float precision holds over a long-running loop.
    if (_time >= duration * 64) {
        // Whole durations are removed, so the phase within the cycle is unchanged. This has to
        // follow emission, which measures ages against the unwrapped clock.
        const float wrapped = std::fmod(_time, duration);
        _time = wrapped;
    }
}

void ParticleEmitter::EmitWindow(float from, float to, float cycleStart,
                                 const ParticleEmitterPlacement& placement) {
    const ParticleEffect& e = _effect;
    const float now = _time;
    for (const ParticleBurst& burst : e.bursts) {
        for (int c = 0; c < burst.cycles; ++c) {
            const float t = burst.time + static_cast<float>(c) * burst.interval;
            // The window is half open, so a burst on the border of two steps fires once, in the
            // later one.
            if (t < from || t >= to) continue;
            const int count = Random::Range(burst.minCount, burst.maxCount + 1);
            for (int k = 0; k < count; ++k) Spawn(t, now - (cycleStart + t), placement);
        }
    }
    if (e.rate <= 0) return;
    // With rate 10, a carry of 0.4 and a window from 0 to 0.25, 2.9 particles are owed: two are
    // born, at 0.06 and 0.16, and 0.9 is carried on.
    const float owed = _rateCarry + e.rate * (to - from);
    const int n = static_cast<int>(std::floor(owed));
    for (int k = 1; k <= n; ++k) {
        // The k-th particle of the window is born when the running count reaches k.
        const float t = from + (static_cast<float>(k) - _rateCarry) / e.rate;
        Spawn(t, now - (cycleStart + t), placement);
    }
    _rateCarry = owed - static_cast<float>(n);
}

void ParticleEmitter::Spawn(float cycleTime, float preAge, const ParticleEmitterPlacement& placement) {
    // At the cap a birth is dropped, not postponed: EmitWindow still counts it as paid.
    if (_particles.size() >= static_cast<size_t>(_effect.maxParticles)) return;
    const ParticleEffect& e = _effect;
    const ShapeSample shape = SampleShape(e, cycleTime);
    Particle p;
    const float speed = e.startSpeed.Sample();
    p.lifetime = e.startLifetime.Sample();
    p.size = e.startSize.Sample();
    p.rotation = e.startRotation.Sample();
    p.angularVelocity = e.angularVelocity.Sample();
    p.color =
        e.startColors.size() > 1
            ? e.startColors[static_cast<size_t>(Random::Range(0, static_cast<int>(e.startColors.size())))]
            : e.startColors.front();
    if (e.render == ParticleRenderMode::Mesh) p.spinAxis = RandomInCap({0, 1, 0}, 180);
    if (e.simulationSpace == ParticleSpace::World) {
        p.position = Vector3(placement.localToWorld * Vector4(shape.position, 1));
        p.velocity = placement.rotation * shape.direction * (speed * placement.scale);
        p.size *= placement.scale;
    } else {
        p.position = shape.position;
        p.velocity = shape.direction * speed;
    }
    preAge = std::max(preAge, 0.0f);
    // A particle whose whole life fits in the rest of the step is never stored.
    if (preAge >= p.lifetime) return;
    if (preAge > 0) {
        const float dragFactor = e.drag > 0 ? std::exp(-e.drag * preAge) : 1.0f;
        Advance(p, preAge, Gravity(placement), dragFactor);
    }
    _particles.push_back(p);
}

}  // namespace Engine::Render

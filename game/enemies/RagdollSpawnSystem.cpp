/*
 * Drains the queued spawn requests on update and keeps a record of the ragdolls it made.
 * OnStartRunning connects the queue to the spawner's signal. OnUpdate runs Follow on the earlier
 * ragdolls before it spawns new ones, so a fresh ragdoll gets its first check an update later.
 * Spawn copies the template, places it, throws its limbs and appends a record to _fallen; Follow
 * reads that record until it drops it.
 */
#include "game/enemies/RagdollSpawnSystem.h"

#include <climits>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/ecs/Components.h"
#include "engine/ecs/EntityManager.h"
#include "engine/ecs/physics/PhysicsComponents.h"
#include "engine/scene/SceneManager.h"
#include "game/core/ConfigRefs.h"
#include "game/core/Constants.h"
#include "game/core/Effects.h"
#include "game/enemies/RagdollComponent.h"
#include "game/enemies/RagdollSpawner.h"
#include "game/session/RagdollPrefabRef.h"

namespace Brimvale::ECS {

using namespace Engine::Ecs;

void RagdollSpawnSystem::OnCreate() {
    // A random 32-bit value from the shared source, read as unsigned.
    _random.seed(static_cast<uint32_t>(Engine::Random::Range(INT_MIN, INT_MAX)));
    // OnUpdate fetches this singleton without a check of its own and relies on this requirement.
    RequireSingletonForUpdate<RagdollPrefabRef>();
    // Room for a level's worth of the fallen, so that deaths in play seldom allocate.
    _fallen.reserve(64);
}

void RagdollSpawnSystem::OnStartRunning() {
    // Once per run: the reference entity is never destroyed, and requests keep queueing meanwhile.
    if (!_commands.IsListening()) _commands.Listen(Ragdolls::RagdollSpawner::OnSpawnRagdoll());
}

// Listening ends before the queue is emptied, so no request can slip in after the clear.
void RagdollSpawnSystem::OnDestroy() {
    _commands.StopListening();
    _commands.Clear();
}

// Needs min <= max, so the MaxAngleDeviation that AddImpulse passes as -d and d must be 0 or more.
// Each call advances the shared generator.
float RagdollSpawnSystem::Draw(float min, float max) {
    return std::uniform_real_distribution<float>(min, max)(_random);
}

void RagdollSpawnSystem::OnUpdate() {
    Follow();
    if (_commands.Empty()) return;
    const Entity prefab = Entities().GetSingleton<RagdollPrefabRef>().RagdollPrefab;
    const Configs::RagdollConfig& cfg = *ConfigRefs::Instance()->RagdollConfig;
    _commands.TakeAll([&](const Ragdolls::RagdollSpawnCommand& command) { Spawn(cfg, prefab, command); });
}

void RagdollSpawnSystem::Spawn(const Configs::RagdollConfig& cfg, Entity prefab,
                               const Ragdolls::RagdollSpawnCommand& command) {
    EntityManager& em = Entities();
    Entity root = em.Instantiate(prefab);
    // Placing the copies changes no structure: the group's list can be walked as it is.
    auto place = [&](Entity e) {
        // An entity with a Parent holds a position relative to it and follows it; placing it as
        // well would apply the command's transform twice.
        if (!em.HasComponent<Translation>(e) || em.HasComponent<Parent>(e)) return;
        auto& t = em.GetComponent<Translation>(e);
        // Turn first, then shift: with a yaw of 90 degrees and a command at (10, 0, 0), a part at
        // (0, 1, 2) lands at (12, 1, 0).
        t.Value = command.Position + command.Rotation * t.Value;
        if (auto* r = em.TryGetComponent<Rotation>(e)) r->Value = command.Rotation * r->Value;
    };
    if (const auto* linked = em.TryGetComponent<LinkedEntityGroup>(root))
        for (Entity e : linked->Entities) place(e);
    else
        place(root);
    RagdollComponent parts = em.GetComponent<RagdollComponent>(root);
    for (Entity part : {parts.Head, parts.Torso, parts.Hips, parts.LeftUpperArm, parts.RightUpperArm,
                        parts.LeftUpperLeg, parts.RightUpperLeg})
        AddImpulse(cfg, command, part);
    float yaw = Engine::Math::ToEuler(command.Rotation).y;
    // Brings the angle into the signed range for the trace: 270 becomes -90.
    if (yaw > 180) yaw -= 360;
    if (Engine::Trace::Enabled())
        Engine::Trace::Emit(
            "ragdoll_spawned",
            {{"position", {command.Position.x, command.Position.y, command.Position.z}}, {"rotationY", yaw}});
    // Read after the placing, so subtracting the command's height leaves the hips' height in the
    // template's pose: 1.9 over a floor at 1.0 gives 0.9. Hips without a Translation give 0.
    const auto* hips = em.TryGetComponent<Translation>(parts.Hips);
    const float standing = hips ? hips->Value.y - command.Position.y : 0.0f;
    _fallen.push_back({root, parts, command.Object, Engine::Time::time(), command.Position.y, standing});
}

// Returning true drops the record, not the entity: a ragdoll that has settled stays in the world
// and is just no longer followed. One still moving at the deadline keeps its record, so that a
// later fall into the sea is noticed.
void RagdollSpawnSystem::Follow() {
    EntityManager& em = Entities();
    const double now = Engine::Time::time();
    std::erase_if(_fallen, [&](Fallen& f) {
        if (!em.Exists(f.root)) return true;  // its level went
        const auto* hips = em.TryGetComponent<Translation>(f.parts.Hips);
        if (!hips) return true;
        // Off the platforms and into the sea: it goes under, and goes.
        if (hips->Value.y < Constants::SeaLevel) {
            // The splash reads the hips' position through a pointer into the entity's data, so it
            // must come before the destruction.
            Utilities::Effects::Splash(Engine::SceneManager::Instance().ActiveScene(), f.object, hips->Value);
            em.DestroyEntity(f.root);
            return true;
        }
        // The rest is reported once; after that, just the checks above still apply to this
        // ragdoll.
        if (f.restTraced) return false;
        const double seconds = now - f.fellAt;
        bool still = true;
        RagdollComponent parts = f.parts;
        parts.VisitEntities([&](Entity part) {
            const auto* v = em.TryGetComponent<PhysicsVelocity>(part);
            // One limb at or above either limit keeps the whole ragdoll moving. A limb without a
            // velocity component counts as still.
            if (v && (glm::length(v->Linear) >= Ragdolls::kRestSpeed ||
                      glm::length(v->Angular) >= Ragdolls::kRestSpin))
                still = false;
        });
        // A ragdoll still moving at 2.9 s waits for another update; at 3.0 s it is traced
        // regardless.
        if (!still && seconds < Ragdolls::kRestLatest) return false;
        f.restTraced = true;
        if (Engine::Trace::Enabled())
            Engine::Trace::Emit("ragdoll_rest", {{"object", f.object},
                                                 {"height", hips->Value.y - f.floorY},
                                                 {"seconds", seconds},
                                                 {"standing", f.standingHeight}});
        // Still moving at the deadline: it may yet fall off.
        return still;
    });
}

void RagdollSpawnSystem::AddImpulse(const Configs::RagdollConfig& cfg,
                                    const Ragdolls::RagdollSpawnCommand& command, Entity bodyPart) {
    float d = cfg.MaxAngleDeviation;
    // All five random values are drawn before the body check, so a limb without a body uses up as
    // many as one with a body and leaves the sequence for later limbs unchanged.
    float x = Draw(-d, d), y = Draw(-d, d), z = Draw(-d, d);
    Engine::Quaternion q = Engine::Math::Euler(x, y, z);
    float s = Draw(0.5f, 1.0f);
    float w = Draw(-1.0f, 1.0f);
    auto* v = Entities().TryGetComponent<PhysicsVelocity>(bodyPart);
    if (!v) return;  // a limb without a body: content error, nothing to throw
    // The velocity is replaced, not added to, and mass plays no part: an impulse of length 4 gives
    // a speed between 2 and 4.
    v->Linear = (q * command.Impulse) * s;
    // One factor scales the whole spin, and a negative w reverses it.
    v->Angular = cfg.Angular * 3.1415927f * w;
}

}  // namespace Brimvale::ECS

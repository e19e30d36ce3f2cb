/*
 * Restores the engine's fixed time step once the entity physics has exported its results, using
 * the value its partner system saved earlier in the frame. The ordering matters: run before the
 * export, it would undo the scaling too early.
 */
#include "game/camera/PostPhysicsResetDeltaTimeSystem.h"

#include "engine/core/Time.h"
#include "engine/ecs/World.h"
#include "engine/ecs/physics/ExportPhysicsWorldSystem.h"
#include "game/camera/PrePhysicsSetDeltaTimeSystem.h"

namespace Brimvale::Controllers {

PostPhysicsResetDeltaTimeSystem::PostPhysicsResetDeltaTimeSystem() {
    UpdateAfter<Engine::Ecs::ExportPhysicsWorldSystem>();
}

void PostPhysicsResetDeltaTimeSystem::OnCreate() {
    // GetOrCreateSystem makes the lookup independent of which of the two systems is created first.
    preSystem = &GetWorld().GetOrCreateSystem<PrePhysicsSetDeltaTimeSystem>();
}

void PostPhysicsResetDeltaTimeSystem::OnUpdate() {
    Engine::Time::SetFixedDeltaTime(preSystem->previousDeltaTime);
}

}  // namespace Brimvale::Controllers

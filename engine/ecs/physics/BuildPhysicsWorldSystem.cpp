/*
 * Brings the physics world in line with the entities on each update, and adds the build, step and
 * export systems to a world, skipping those it already has.
 */
#include "engine/ecs/physics/BuildPhysicsWorldSystem.h"

#include "engine/ecs/World.h"
#include "engine/ecs/physics/ExportPhysicsWorldSystem.h"
#include "engine/ecs/physics/PhysicsSystems.h"
#include "engine/ecs/physics/StepPhysicsWorldSystem.h"

namespace Engine::Ecs {

void BuildPhysicsWorldSystem::OnUpdate() {
    _physics.Sync(Entities());
}

void AddPhysicsSystems(World& world) {
    world.GetOrCreateSystem<BuildPhysicsWorldSystem>();
    world.GetOrCreateSystem<StepPhysicsWorldSystem>();
    world.GetOrCreateSystem<ExportPhysicsWorldSystem>();
}

}  // namespace Engine::Ecs

/*
 * Writes the results of the physics step back to the entities, in an update declared to follow the
 * step system.
 */
#include "engine/ecs/physics/ExportPhysicsWorldSystem.h"

#include "engine/ecs/World.h"
#include "engine/ecs/physics/BuildPhysicsWorldSystem.h"
#include "engine/ecs/physics/StepPhysicsWorldSystem.h"

namespace Engine::Ecs {

ExportPhysicsWorldSystem::ExportPhysicsWorldSystem() {
    UpdateAfter<StepPhysicsWorldSystem>();
}

void ExportPhysicsWorldSystem::OnCreate() {
    // Creates the build system if it is not there yet, so the order of creation does not matter.
    _build = &GetWorld().GetOrCreateSystem<BuildPhysicsWorldSystem>();
}

void ExportPhysicsWorldSystem::OnUpdate() {
    _build->Physics().Export(Entities());
}

}  // namespace Engine::Ecs

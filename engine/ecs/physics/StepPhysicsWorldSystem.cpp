#include "engine/ecs/physics/StepPhysicsWorldSystem.h"

#include "engine/core/Time.h"
#include "engine/ecs/World.h"
#include "engine/ecs/physics/BuildPhysicsWorldSystem.h"
#include "engine/ecs/physics/PhysicsComponents.h"

namespace Engine::Ecs {

StepPhysicsWorldSystem::StepPhysicsWorldSystem() {
    UpdateAfter<BuildPhysicsWorldSystem>();
}

void StepPhysicsWorldSystem::OnCreate() {
    _build = &GetWorld().GetOrCreateSystem<BuildPhysicsWorldSystem>();
    _settings = GetEntityQuery(QueryDesc().With<PhysicsStep>());
}

void StepPhysicsWorldSystem::OnUpdate() {
    // Without the settings entity (destroyed by mistake) the defaults apply; two of them is an
    // error that GetSingleton reports.
    PhysicsStep settings = _settings.IsEmpty() ? PhysicsStep{} : _settings.GetSingleton<PhysicsStep>();
    _lastStep = Time::fixedDeltaTime();
    _build->Physics().Step(_lastStep, settings);
}

}  // namespace Engine::Ecs

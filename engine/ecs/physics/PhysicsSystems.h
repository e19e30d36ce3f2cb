// The entity physics as a whole: build, step and export, in that order.
#pragma once

namespace Engine::Ecs {

class World;

/// Adds BuildPhysicsWorldSystem, StepPhysicsWorldSystem and ExportPhysicsWorldSystem to `world`
/// (those it lacks). The default world has them from the start.
void AddPhysicsSystems(World& world);

}  // namespace Engine::Ecs

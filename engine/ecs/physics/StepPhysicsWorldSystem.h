// Second entity physics system: advances the Bullet world once per world update by the engine's
// fixed time step as it reads at that moment (systems before BuildPhysicsWorldSystem may scale
// it and put it back after ExportPhysicsWorldSystem), in fixed internal steps taken from the
// PhysicsStep singleton, so equal inputs give equal results.
#pragma once

#include "engine/ecs/SystemBase.h"

namespace Engine::Ecs {

class BuildPhysicsWorldSystem;

class StepPhysicsWorldSystem final : public SystemBase {
public:
    StepPhysicsWorldSystem();
    /// The step length used by the last update (seconds; 0 before the first).
    float LastStep() const { return _lastStep; }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    BuildPhysicsWorldSystem* _build = nullptr;
    EntityQuery _settings;
    float _lastStep = 0;
};

}  // namespace Engine::Ecs

// Last entity physics system: writes the simulated Translation, Rotation and PhysicsVelocity of
// the dynamic bodies back to their entities. Systems that read the results run after it.
#pragma once

#include "engine/ecs/SystemBase.h"

namespace Engine::Ecs {

class BuildPhysicsWorldSystem;

class ExportPhysicsWorldSystem final : public SystemBase {
public:
    ExportPhysicsWorldSystem();

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    BuildPhysicsWorldSystem* _build = nullptr;
};

}  // namespace Engine::Ecs

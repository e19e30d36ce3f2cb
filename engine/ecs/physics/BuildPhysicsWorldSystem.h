// First of the three entity physics systems: owns the Bullet world and makes it match the
// entities (bodies and joints for new entities, removal for destroyed or disabled ones, changed
// Translation/Rotation/PhysicsVelocity pushed in). Systems that prepare the step run before it.
#pragma once

#include "engine/ecs/SystemBase.h"
#include "engine/ecs/physics/detail/EntityPhysicsWorld.h"

namespace Engine::Ecs {

class BuildPhysicsWorldSystem final : public SystemBase {
public:
    EntityPhysicsWorld& Physics() { return _physics; }

protected:
    void OnUpdate() override;

private:
    EntityPhysicsWorld _physics;
};

}  // namespace Engine::Ecs

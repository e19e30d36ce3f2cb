// Authors a physics body on an object that is converted to an entity: its collider shape and,
// with a mass above 0, a dynamic body (mass 0 makes a static collider). The entity leaves its
// parent and takes the object's world placement, since bodies move in world space. The object's
// scale scales the shape.
//
// Scene data: "shape" ("box", "sphere", "capsule"), "size" [x, y, z] (box), "radius", "height"
// and "direction" ("x", "y", "z"; capsule), "center" [x, y, z], "mass", "linearDamping",
// "angularDamping", "friction", "restitution".
#pragma once

#include "engine/ecs/conversion/IConvertToEntity.h"
#include "engine/ecs/physics/PhysicsComponents.h"
#include "engine/scene/Component.h"

namespace Engine::Ecs {

class PhysicsBodyAuthoring final : public Component, public IConvertToEntity {
public:
    PhysicsCollider Collider;
    PhysicsBody Body;

    void Read(SettingsReader& reader) override;
    void Convert(Entity entity, ConversionContext& ctx) override;
};

}  // namespace Engine::Ecs

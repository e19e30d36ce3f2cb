// Authors a joint between this object's body and a connected body (or the world, when none is
// given), for ragdoll limbs. Both objects need a PhysicsBodyAuthoring. The joint becomes an entity
// of its own (PhysicsJoint) that belongs to this object's conversion.
//
// Scene data: "connectedBody" ("#id"), "kind" ("coneTwist" or "hinge"), "pivot" and "axis"
// [x, y, z] in this object's local space, "secondaryAxis" [x, y, z] (cone-twist: the first swing
// axis), "swing1", "swing2", "twist" (degrees; cone-twist), "lowerLimit", "upperLimit" (degrees;
// hinge).
#pragma once

#include "engine/ecs/conversion/IConvertToEntity.h"
#include "engine/ecs/physics/PhysicsComponents.h"
#include "engine/scene/Component.h"

namespace Engine {
class GameObject;
}

namespace Engine::Ecs {

class PhysicsJointAuthoring final : public Component, public IConvertToEntity {
public:
    GameObject* ConnectedBody = nullptr;
    JointKind Kind = JointKind::ConeTwist;
    Vector3 Pivot{0};
    Vector3 Axis{1, 0, 0};
    Vector3 SecondaryAxis{0, 0, 1};
    float Swing1 = 45, Swing2 = 45, Twist = 30;
    float LowerLimit = -90, UpperLimit = 90;

    void Read(SettingsReader& reader) override;
    void Convert(Entity entity, ConversionContext& ctx) override;
};

}  // namespace Engine::Ecs

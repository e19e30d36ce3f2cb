/*
 * Turns scene data for a joint into a joint entity. Read parses the settings and rejects values
 * outside their ranges; Convert checks that the objects involved carry a body and builds the
 * joint. Pivot and axes are authored once, in this object's space, then taken through world space
 * into each body's frame, so both sides describe the same point and directions in the pose at
 * conversion.
 */
#include "engine/ecs/physics/PhysicsJointAuthoring.h"

#include <cmath>
#include <stdexcept>

#include "engine/ecs/EntityManager.h"
#include "engine/ecs/conversion/ConversionContext.h"
#include "engine/ecs/physics/PhysicsBodyAuthoring.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SettingsReader.h"

namespace Engine::Ecs {

void PhysicsJointAuthoring::Read(SettingsReader& reader) {
    reader.Optional("connectedBody", ConnectedBody);
    std::string kind = "coneTwist";
    reader.Optional("kind", kind);
    if (kind == "coneTwist")
        Kind = JointKind::ConeTwist;
    else if (kind == "hinge")
        Kind = JointKind::Hinge;
    else
        reader.Fail("kind", "unknown joint kind '" + kind + "' (coneTwist or hinge)");
    reader.Optional("pivot", Pivot);
    reader.Optional("axis", Axis);
    reader.Optional("secondaryAxis", SecondaryAxis);
    reader.Optional("swing1", Swing1);
    reader.Optional("swing2", Swing2);
    reader.Optional("twist", Twist);
    reader.Optional("lowerLimit", LowerLimit);
    reader.Optional("upperLimit", UpperLimit);
    // The comparisons here and below are negated so that NaN fails them too.
    if (!(glm::length(Axis) > 1e-6f)) reader.Fail("axis", "must not be zero");
    for (auto [field, v] : {std::pair{"swing1", Swing1}, {"swing2", Swing2}, {"twist", Twist}})
        if (!(v >= 0 && v <= 180)) reader.Fail(field, "must be an angle from 0 to 180 degrees");
    // Equal limits are accepted; a reversed pair fails.
    if (!(LowerLimit <= UpperLimit)) reader.Fail("lowerLimit", "must not be above upperLimit");
}

void PhysicsJointAuthoring::Convert(Entity, ConversionContext& ctx) {
    if (!gameObject().GetComponent<PhysicsBodyAuthoring>())
        throw std::logic_error("the joint's object has no PhysicsBodyAuthoring");
    if (ConnectedBody && !ConnectedBody->GetComponent<PhysicsBodyAuthoring>())
        throw std::logic_error("connected object '" + ConnectedBody->Name() +
                               "' has no PhysicsBodyAuthoring");

    // The pivot is a point and needs the full transform; the axes are directions, so rotation
    // alone is applied.
    const Transform& own = transform();
    Vector3 worldPivot = own.TransformPoint(Pivot);
    Vector3 worldAxis = own.Rotation() * Axis;
    Vector3 worldSecondary = own.Rotation() * SecondaryAxis;
    // Each body's frame is its world placement (bodies are top-level entities, without scale).
    auto inFrameOf = [&](const Transform& body, Vector3& pivot, Vector3& axis, Vector3& secondary) {
        // For a body at (2, 0, 0) turned 90 degrees about Y, the world pivot (2, 0, 1) becomes
        // (-1, 0, 0).
        Quaternion inverse = glm::inverse(body.Rotation());
        pivot = inverse * (worldPivot - body.Position());
        axis = inverse * worldAxis;
        secondary = inverse * worldSecondary;
    };

    PhysicsJoint joint;
    joint.Kind = Kind;
    // This object is the B side, the one whose turn a hinge's limits measure.
    joint.BodyB = ctx.GetPrimaryEntity(gameObject());
    inFrameOf(own, joint.PivotB, joint.AxisB, joint.SecondaryAxisB);
    if (ConnectedBody) {  // otherwise the joint holds the body to the world
        joint.BodyA = ctx.GetPrimaryEntity(*ConnectedBody);
        inFrameOf(ConnectedBody->transform(), joint.PivotA, joint.AxisA, joint.SecondaryAxisA);
    }
    joint.SwingSpan1 = Swing1;
    joint.SwingSpan2 = Swing2;
    joint.TwistSpan = Twist;
    joint.LowerLimit = LowerLimit;
    joint.UpperLimit = UpperLimit;
    Entity e = ctx.CreateAdditionalEntity(gameObject());
    ctx.Entities().AddComponent(e, joint);
}

}  // namespace Engine::Ecs

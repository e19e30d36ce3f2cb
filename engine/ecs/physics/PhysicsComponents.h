// Components of the entity physics. An entity with Translation, Rotation and a PhysicsCollider is
// a static collider; adding PhysicsBody (mass > 0) and PhysicsVelocity makes it a dynamic body.
// Body entities are top-level (no Parent): their Translation and Rotation are world placement.
// A joint is an entity of its own holding PhysicsJoint. Shape, mass and joint settings are read
// when the physics takes the entity up; change them by re-creating the entity.
#pragma once

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/ecs/Entity.h"

namespace Engine::Ecs {

/// Velocity of a dynamic body: Linear in world space at the collider centre (units per second),
/// Angular in radians per second about the body's own axes.
struct PhysicsVelocity {
    Vector3 Linear{0};
    Vector3 Angular{0};
};

enum class ColliderShape : uint8_t { Box, Sphere, Capsule };

/// The body's shape and surface. Sizes are in the entity's own frame, centred on Center.
struct PhysicsCollider {
    ColliderShape Shape = ColliderShape::Box;
    Vector3 Size{1};      // box: full extents
    float Radius = 0.5f;  // sphere, capsule
    float Height = 2;     // capsule: total length, end caps included
    int Axis = 1;         // capsule: 0 along X, 1 along Y, 2 along Z
    Vector3 Center{0};    // offset of the shape (and of the centre of mass) from the entity origin
    float Friction = 0.5f;
    float Restitution = 0;
};

/// Makes a collider entity a dynamic body.
struct PhysicsBody {
    float Mass = 1;
    float LinearDamping = 0;
    float AngularDamping = 0.05f;
};

enum class JointKind : uint8_t { ConeTwist, Hinge };

/// Joins BodyB to BodyA, or to the world where the pivot is when the joint is made (BodyA null;
/// PivotA and the A axes are then unused). Pivots and axes are given in each
/// body's own frame (relative to its entity origin) and should name the same world point and
/// direction in the pose the bodies are made in.
/// ConeTwist: Axis is the twist axis; the swing about SecondaryAxis is limited by SwingSpan1,
/// about the third axis by SwingSpan2, the twist by TwistSpan (degrees, each to either side).
/// Hinge: BodyB turns about Axis only, from LowerLimit to UpperLimit degrees (positive: counter-
/// clockwise seen from the tip of the axis) away from the pose the joint is made in.
struct PhysicsJoint {
    Entity BodyA;
    Entity BodyB;
    JointKind Kind = JointKind::ConeTwist;
    Vector3 PivotA{0}, PivotB{0};
    Vector3 AxisA{1, 0, 0}, AxisB{1, 0, 0};
    Vector3 SecondaryAxisA{0, 0, 1}, SecondaryAxisB{0, 0, 1};
    float SwingSpan1 = 45, SwingSpan2 = 45, TwistSpan = 30;
    float LowerLimit = -90, UpperLimit = 90;

    template <typename F>
    void VisitEntities(F&& visit) {
        visit(BodyA);
        visit(BodyB);
    }
};

/// Settings of the physics step; the world holds exactly one (made with the world).
struct PhysicsStep {
    Vector3 Gravity{0, -9.81f, 0};
    /// Six, as game physics usually runs: ragdoll joints hold and settle; ten cost a third more.
    int SolverIterations = 6;
    /// The fixed internal step; a frame's step is split into as many of these as it covers. A
    /// divisor of the game's fixed step (0.02 s) gives every frame the same two substeps, where 1/120
    /// alternated two and three (the worst frame paying for three).
    float SubstepDuration = 1.0f / 100.0f;
    /// Cap on internal steps per frame, so that a long frame cannot stall the game.
    int MaxSubsteps = 16;
};

}  // namespace Engine::Ecs

// The shape of a rigid body, built from the boxes of the solid colliders under it, and where the
// body's centre of mass lies. A body is uniformly dense: each box weighs as its volume. Internal
// to the physics module.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {
class Transform;
}

namespace Engine::Physics {

class Collider;

/// Where a child box sits in the body's frame (the body object's position and rotation,
/// unscaled), and its half size.
struct ChildPlacement {
    Vector3 position{0};
    Quaternion rotation{1, 0, 0, 0};
    Vector3 halfExtents{0};
    bool operator==(const ChildPlacement&) const = default;
};

struct BodyShape {
    /// A box for one child, a compound of boxes for several, an empty shape for none.
    std::unique_ptr<btCollisionShape> shape;
    /// The compound's children.
    std::vector<std::unique_ptr<btBoxShape>> boxes;
    /// The centre of mass and principal axes in the body's frame: Bullet's frame for the body.
    btTransform principal = btTransform::getIdentity();
    /// Principal moments of inertia for a mass of 1.
    Vector3 unitInertia{1};
    /// Smallest half size over the boxes, for the continuous collision sweep.
    float smallestHalfExtent = 0.5f;

    static BodyShape Build(const std::vector<ChildPlacement>& placements);
};

/// A Bullet box of that half size, at least a little thick.
std::unique_ptr<btBoxShape> MakeBox(Vector3 halfExtents);
/// The collider's half size in world units (its box scaled by its object's world scale).
Vector3 HalfExtents(const Collider& c);
/// The collider's box in the body's frame; empty when the collider is not under `bodyTransform`.
std::optional<ChildPlacement> PlacementIn(const Collider& c, const Transform& bodyTransform);

}  // namespace Engine::Physics

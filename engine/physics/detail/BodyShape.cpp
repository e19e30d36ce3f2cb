/*
 * Turns collider boxes into one Bullet shape with its centre of mass, principal axes and inertia
 * for a mass of 1. PlacementIn expresses each collider in the body's unscaled frame, and Build
 * combines those placements. World scale is folded into positions and half sizes, so the Bullet
 * shapes themselves carry none.
 */
#include "engine/physics/detail/BodyShape.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <glm/common.hpp>

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/physics/detail/BulletConvert.h"
#include "engine/scene/Transform.h"

namespace Engine::Physics {

namespace {
// Bullet boxes need some thickness; flat or empty boxes get this much (half size, metres).
constexpr float kMinHalfExtent = 0.0005f;

float Smallest(const btBoxShape& box) {
    const btVector3 h = box.getHalfExtentsWithMargin();
    return std::min({h.x(), h.y(), h.z()});
}
}  // namespace

// Each axis is raised on its own: (0.5, 0, 0.5) becomes (0.5, 0.0005, 0.5). This also keeps
// volumes above zero, which Build divides by.
std::unique_ptr<btBoxShape> MakeBox(Vector3 half) {
    return std::make_unique<btBoxShape>(btVector3(std::max(half.x, kMinHalfExtent),
                                                  std::max(half.y, kMinHalfExtent),
                                                  std::max(half.z, kMinHalfExtent)));
}

Vector3 HalfExtents(const Collider& c) {
    // The absolute value keeps mirrored objects valid: size 2 at scale -3 gives a half size of 3.
    return glm::abs(c.BoxSize() * c.transform().LossyScale()) * 0.5f;
}

std::optional<ChildPlacement> PlacementIn(const Collider& c, const Transform& bodyTransform) {
    const Transform& own = c.transform();
    ChildPlacement p;
    p.halfExtents = HalfExtents(c);
    const Vector3 bodyScale = bodyTransform.LossyScale();
    if (&own == &bodyTransform) {
        p.position = c.BoxCenter() * bodyScale;
        return p;
    }
    // Compose the local transforms up to the body: stable while only the body moves.
    Matrix4 m(1.0f);
    // Rotation is gathered separately because the matrix also holds scale.
    Quaternion q(1, 0, 0, 0);
    const Transform* t = &own;
    for (; t && t != &bodyTransform; t = t->Parent()) {
        m = t->LocalMatrix() * m;
        q = t->LocalRotation() * q;
    }
    // The walk passed the root without meeting the body.
    if (!t) return std::nullopt;
    // The body's own matrix is left out of the product, so its scale is applied here: a child at x
    // = 2 under a body scaled by 3 sits at 6.
    p.position = Vector3(m * Vector4(c.BoxCenter(), 1)) * bodyScale;
    p.rotation = glm::normalize(q);
    return p;
}

BodyShape BodyShape::Build(const std::vector<ChildPlacement>& placements) {
    BodyShape out;
    if (placements.empty()) {
        out.shape = std::make_unique<btEmptyShape>();
        // Not zero, because Bullet treats a zero moment as a body that cannot be turned about that
        // axis.
        out.unitInertia = Vector3(1.0f / 6);  // a unit cube's
        return out;
    }
    btVector3 inertia;
    if (placements.size() == 1) {
        // One box is its own body frame. A plain convex shape also lets the continuous sweep work.
        const ChildPlacement& p = placements[0];
        auto box = MakeBox(p.halfExtents);
        box->calculateLocalInertia(1, inertia);
        out.smallestHalfExtent = Smallest(*box);
        // The box's placement becomes the body's centre and axes, so the shape needs no child
        // offset.
        out.principal = ToBt(p.position, p.rotation);
        out.unitInertia = FromBt(inertia);
        out.shape = std::move(box);
        return out;
    }
    auto compound = std::make_unique<btCompoundShape>();
    std::vector<btScalar> masses;
    float total = 0;
    // Starts high so that the first box replaces it; the default 0.5 would cap larger boxes.
    out.smallestHalfExtent = Math::MaxFloat;
    for (const ChildPlacement& p : placements) {
        out.boxes.push_back(MakeBox(p.halfExtents));
        const btBoxShape& box = *out.boxes.back();
        // The compound keeps a bare pointer, so the box must stay owned by `boxes` for as long as
        // the shape is used.
        compound->addChildShape(ToBt(p.position, p.rotation), out.boxes.back().get());
        const btVector3 h = box.getHalfExtentsWithMargin();
        masses.push_back(8 * h.x() * h.y() * h.z());
        total += masses.back();
        out.smallestHalfExtent = std::min(out.smallestHalfExtent, Smallest(box));
    }
    // Volumes become shares of a total mass of 1: 1 and 3 turn into 0.25 and 0.75.
    for (btScalar& m : masses) m /= total;
    // The body turns about the centre of its volume, along its principal axes.
    compound->calculatePrincipalAxisTransform(masses.data(), out.principal, inertia);
    // Bullet only computes the principal frame, so the children are moved into it here. Two equal
    // boxes at x = 0 and x = 2 have their centre at 1 and end up 1 to either side of it.
    const btTransform toPrincipal = out.principal.inverse();
    for (int i = 0; i < compound->getNumChildShapes(); ++i)
        compound->updateChildTransform(i, toPrincipal * compound->getChildTransform(i), false);
    // Done once, since the updates above pass false to skip it for each child.
    compound->recalculateLocalAabb();
    out.unitInertia = FromBt(inertia);
    out.shape = std::move(compound);
    return out;
}

}  // namespace Engine::Physics

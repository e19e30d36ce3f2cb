/*
 * Reads a collider and body description from scene data, checks it, and later writes it to the
 * object's entity as physics components. The settings stay unscaled in the component; the object's
 * world scale is applied during conversion, since entities carry none.
 */
#include "engine/ecs/physics/PhysicsBodyAuthoring.h"

#include <algorithm>
#include <cmath>

#include "engine/ecs/EntityManager.h"
#include "engine/ecs/conversion/ConversionContext.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SettingsReader.h"

namespace Engine::Ecs {
namespace {
void RequirePositive(const SettingsReader& reader, std::string_view field, float v) {
    // Written as a negation so that NaN, which fails every comparison, is rejected too; isfinite
    // rejects infinity.
    if (!(v > 0) || !std::isfinite(v)) reader.Fail(field, "must be a number greater than 0");
}
void RequireNonNegative(const SettingsReader& reader, std::string_view field, float v) {
    if (!(v >= 0) || !std::isfinite(v)) reader.Fail(field, "must be a number of at least 0");
}
}  // namespace

void PhysicsBodyAuthoring::Read(SettingsReader& reader) {
    std::string shape = "box";
    reader.Optional("shape", shape);
    if (shape == "box")
        Collider.Shape = ColliderShape::Box;
    else if (shape == "sphere")
        Collider.Shape = ColliderShape::Sphere;
    else if (shape == "capsule")
        Collider.Shape = ColliderShape::Capsule;
    else
        reader.Fail("shape", "unknown shape '" + shape + "' (box, sphere or capsule)");

    std::string direction = "y";
    reader.Optional("direction", direction);
    if (direction != "x" && direction != "y" && direction != "z")
        reader.Fail("direction", "must be \"x\", \"y\" or \"z\"");
    // Maps "x", "y", "z" to 0, 1, 2, the values Convert tests when it scales the height.
    Collider.Axis = direction[0] - 'x';

    reader.Optional("size", Collider.Size);
    reader.Optional("radius", Collider.Radius);
    reader.Optional("height", Collider.Height);
    reader.Optional("center", Collider.Center);
    reader.Optional("friction", Collider.Friction);
    reader.Optional("restitution", Collider.Restitution);
    reader.Optional("mass", Body.Mass);
    reader.Optional("linearDamping", Body.LinearDamping);
    reader.Optional("angularDamping", Body.AngularDamping);

    // Checked after all fields are read, so defaults are covered as well. Only the dimensions the
    // shape uses are checked: a sphere's size is not looked at.
    if (Collider.Shape == ColliderShape::Box) {
        RequirePositive(reader, "size", std::min({Collider.Size.x, Collider.Size.y, Collider.Size.z}));
    } else {
        RequirePositive(reader, "radius", Collider.Radius);
    }
    if (Collider.Shape == ColliderShape::Capsule) RequirePositive(reader, "height", Collider.Height);
    RequireNonNegative(reader, "mass", Body.Mass);
    RequireNonNegative(reader, "friction", Collider.Friction);
    RequireNonNegative(reader, "restitution", Collider.Restitution);
    RequireNonNegative(reader, "linearDamping", Body.LinearDamping);
    RequireNonNegative(reader, "angularDamping", Body.AngularDamping);
}

void PhysicsBodyAuthoring::Convert(Entity entity, ConversionContext& ctx) {
    EntityManager& em = ctx.Entities();
    const Transform& t = transform();
    // Absolute values, so a mirrored object does not get negative dimensions.
    Vector3 scale = glm::abs(t.LossyScale());
    // A copy, so the authored values are not scaled in place.
    PhysicsCollider collider = Collider;
    collider.Size *= scale;
    collider.Center *= scale;
    // A radius has no single axis, so it takes the largest scale. With scale (1,2,3), axis y,
    // radius 0.5 and height 2, the radius becomes 1.5 and the height 4.
    float widest = std::max({scale.x, scale.y, scale.z});
    collider.Radius *= widest;
    collider.Height *= collider.Axis == 0 ? scale.x : collider.Axis == 1 ? scale.y : scale.z;

    // The placement set below is in world space; with Parent left on, WorldPlacement would apply
    // the parent's placement on top of it.
    em.RemoveComponent<Parent>(entity);
    em.AddComponent(entity, Translation{t.Position()});
    em.AddComponent(entity, Rotation{t.Rotation()});
    em.AddComponent(entity, collider);
    // Mass 0 leaves the entity with a collider only, without body or velocity.
    if (Body.Mass > 0) {
        em.AddComponent(entity, Body);
        em.AddComponent(entity, PhysicsVelocity{});
    }
}

}  // namespace Engine::Ecs

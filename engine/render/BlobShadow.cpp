/*
 * Draws a flat, fading quad on the ground below its object. While enabled it is listed as a draw
 * source; each SubmitDraws casts a ray down, works out size and opacity from the height, and
 * submits one instance. The mesh and material handles are looked up on first use and kept.
 */
#include "engine/render/BlobShadow.h"

#include <algorithm>

#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/Renderer.h"
#include "engine/render/detail/MeshLibrary.h"
#include "engine/scene/SettingsReader.h"
#include "engine/scene/Transform.h"

namespace Engine::Render {

namespace {
// The ray starts this far above the object's origin (its feet), so ground the feet have sunk into
// a little is still found; the blob floats this far over the ground to stay clear of its depth.
constexpr float kRayLift = 0.5f;
constexpr float kGroundLift = 0.015f;
}  // namespace

void BlobShadow::Read(SettingsReader& reader) {
    reader.Optional("radius", _radius);
    // Written as a negated comparison so that NaN fails too.
    if (!(_radius > 0)) reader.Fail("radius", "must be above 0");
    reader.Optional("maxHeight", _maxHeight);
    if (!(_maxHeight > 0)) reader.Fail("maxHeight", "must be above 0");
    reader.Optional("material", _material);
}

void BlobShadow::OnEnable() {
    ListSource();
}

void BlobShadow::OnDisable() {
    UnlistSource();
}

BlobShadow::Placement BlobShadow::PlaceOver(Vector3 position, float groundY, float radius, float maxHeight) {
    const float height = std::max(0.0f, position.y - groundY);
    const float t = std::min(height / maxHeight, 1.0f);
    return {Vector3(position.x, groundY + kGroundLift, position.z), 2.0f * radius * (1.0f - 0.5f * t),
            (1.0f - t) * (1.0f - t)};
}

std::optional<float> BlobShadow::GroundBelow() const {
    const Vector3 origin = transform().Position() + Vector3(0, kRayLift, 0);
    // The lift is added to the length, so the ray ends exactly _maxHeight below the object's
    // origin.
    auto hit = Physics::PhysicsWorld::Instance().Raycast(origin, Vector3(0, -1, 0), kRayLift + _maxHeight);
    if (!hit) return std::nullopt;
    return hit->point.y;
}

void BlobShadow::SubmitDraws(Renderer& renderer) {
    const std::optional<float> ground = GroundBelow();
    if (!ground) return;
    const Placement p = PlaceOver(transform().Position(), *ground, _radius, _maxHeight);
    // Alpha falls to 0.01 at nine tenths of _maxHeight, so the last stretch submits nothing.
    if (p.alpha <= 0.01f) return;
    if (!_mesh.IsValid()) _mesh = MeshLibrary::Instance().Get("plane 1x1");
    MaterialLibrary& materials = MaterialLibrary::Instance();
    if (!materials.Get(_materialId)) _materialId = materials.Find(_material);
    InstanceData instance;
    // Scaling applies before the translation, so the diameter does not stretch the position.
    instance.model = glm::scale(glm::translate(Matrix4(1.0f), p.center), Vector3(p.diameter, 1, p.diameter));
    instance.color = Color(1, 1, 1, p.alpha);
    renderer.SubmitInstances(_mesh, _materialId, &instance, 1, ShadowNone);
}

}  // namespace Engine::Render

/*
 * Ties a scene collider to the physics world: enabling registers it, disabling or destroying
 * unregisters it, and a changed trigger flag marks the world's topology for regrouping.
 */
#include "engine/physics/Collider.h"

#include <glm/common.hpp>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/ColliderState.h"
#include "engine/scene/GameObject.h"

namespace Engine::Physics {

Collider::Collider() = default;

Collider::~Collider() {
    // A collider destroyed while still registered must leave first, or the world would keep a
    // dangling pointer to it.
    if (_state && _state->world) _state->world->RemoveCollider(*this);
}

void Collider::SetIsTrigger(bool trigger) {
    if (_isTrigger == trigger) return;
    _isTrigger = trigger;
    MarkChanged();
}

void Collider::MarkChanged() {
    if (_state && _state->world) _state->world->MarkTopologyChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    if (!_state || !_state->world) return nullptr;
    return _state->world->FindAttached(*this);
}

Physics::Bounds Collider::Bounds() const {
    const Matrix4 m = transform().LocalToWorldMatrix();
    const Vector3 c = BoxCenter(), h = BoxSize() * 0.5f;
    Vector3 lo(Math::MaxFloat), hi(-Math::MaxFloat);
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i pick the sign on x, y and z: i = 5 gives (+h.x, -h.y, +h.z).
        Vector3 corner = c + Vector3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
        Vector3 p = Vector3(m * Vector4(corner, 1));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Physics::Bounds::FromMinMax(lo, hi);
}

void Collider::OnEnable() {
    PhysicsWorld::Instance().AddCollider(*this);
}

void Collider::OnDisable() {
    if (_state && _state->world) _state->world->RemoveCollider(*this);
}

}  // namespace Engine::Physics

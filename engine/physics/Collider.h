// Base of the scene's colliders: a solid or trigger shape on a game object. While enabled on an
// active object it is part of the physics world: static when no enabled Rigidbody sits on its object
// or an ancestor, otherwise a piece of that body's compound shape. It collides as its object's
// layer (as a piece of a body, as the body's object's layer). A trigger never pushes anything;
// it reports contact starts through Component::OnTriggerEnter.
//
// Changes to the box, the object's placement, scale or layer reach the world at its next step.
#pragma once

#include <memory>

#include "engine/core/Math.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/scene/Component.h"

namespace Engine::Physics {

class PhysicsWorld;
class Rigidbody;
struct ColliderState;

class Collider : public Component {
public:
    ~Collider() override;

    bool IsTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool trigger);
    const PhysicsMaterial& Material() const { return _material; }
    /// Takes effect for contacts from the next step on.
    void SetMaterial(const PhysicsMaterial& material) { _material = material; }

    /// The enabled Rigidbody this collider moves with (on its object or the nearest ancestor that
    /// has one), or null for a static collider or one that is not in a world.
    Rigidbody* attachedRigidbody() const;
    /// World-space box around the collider as its transforms place it now.
    Physics::Bounds Bounds() const;

    /// The collider's box in its object's space before scale: centre and full size.
    virtual Vector3 BoxCenter() const = 0;
    virtual Vector3 BoxSize() const = 0;

    void OnEnable() override;
    void OnDisable() override;

protected:
    Collider();
    /// Tells the world that the shape or its role changed (picked up at the next step).
    void MarkChanged();

private:
    friend class PhysicsWorld;
    std::unique_ptr<ColliderState> _state;  // while registered with a world
    PhysicsMaterial _material;
    bool _isTrigger = false;
};

}  // namespace Engine::Physics

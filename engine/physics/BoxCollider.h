// A box collider: a centre and a size in the object's space, both scaled by the object's world
// scale (the box turns with the object; a parent's non-uniform scale under rotation is not skewed).
//
// Scene settings: "center" [x, y, z] (default 0), "size" [x, y, z] (default 1, none negative),
// "isTrigger" (default false), "material": {"friction": f, "bounciness": b} or the name of a
// material of the physics settings.
#pragma once

#include "engine/physics/Collider.h"

namespace Engine::Physics {

class BoxCollider : public Collider {
public:
    Vector3 Center() const { return _center; }
    void SetCenter(Vector3 center);
    Vector3 Size() const { return _size; }
    /// Throws std::invalid_argument ("size") for a negative or non-finite component.
    void SetSize(Vector3 size);

    Vector3 BoxCenter() const override { return _center; }
    Vector3 BoxSize() const override { return _size; }

    void Read(SettingsReader& reader) override;

private:
    Vector3 _center{0};
    Vector3 _size{1};
};

}  // namespace Engine::Physics

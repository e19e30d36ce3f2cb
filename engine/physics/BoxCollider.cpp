/*
 * Checks a box collider's size and reads its centre, size, trigger flag and material from scene
 * settings.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>
#include <stdexcept>

#include "engine/scene/SettingsReader.h"

namespace Engine::Physics {

namespace {
bool ValidSize(Vector3 s) {
    // NaN < 0 is false, so isfinite is what stops NaN.
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(s[i]) || s[i] < 0) return false;
    return true;
}
}  // namespace

void BoxCollider::SetCenter(Vector3 center) {
    _center = center;
}

void BoxCollider::SetSize(Vector3 size) {
    if (!ValidSize(size)) throw std::invalid_argument("size");
    _size = size;
}

void BoxCollider::Read(SettingsReader& reader) {
    reader.Optional("center", _center);
    // Reading into a copy keeps _size as it was until the check has run.
    Vector3 size = _size;
    reader.Optional("size", size);
    if (!ValidSize(size)) reader.Fail("size", "sizes must not be negative");
    _size = size;
    bool trigger = IsTrigger();
    reader.Optional("isTrigger", trigger);
    // The setter tells the world when the flag changes.
    SetIsTrigger(trigger);
    PhysicsMaterial material = Material();
    ReadMaterial(reader, "material", material);
    SetMaterial(material);
}

}  // namespace Engine::Physics

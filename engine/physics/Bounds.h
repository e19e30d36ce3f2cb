// An axis-aligned box in world space, given by its centre and full size.
#pragma once

#include <glm/common.hpp>

#include "engine/core/Math.h"

namespace Engine::Physics {

struct Bounds {
    Vector3 center{0};
    Vector3 size{0};

    static Bounds FromMinMax(Vector3 min, Vector3 max) { return {(min + max) * 0.5f, max - min}; }
    Vector3 Extents() const { return size * 0.5f; }
    Vector3 Min() const { return center - Extents(); }
    Vector3 Max() const { return center + Extents(); }
    /// Boundary points count as inside.
    bool Contains(Vector3 p) const {
        Vector3 lo = Min(), hi = Max();
        return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
    }
    /// Boxes that only touch intersect.
    bool Intersects(const Bounds& o) const {
        Vector3 a = Min(), b = Max(), c = o.Min(), d = o.Max();
        return a.x <= d.x && c.x <= b.x && a.y <= d.y && c.y <= b.y && a.z <= d.z && c.z <= b.z;
    }
    bool operator==(const Bounds&) const = default;
};

}  // namespace Engine::Physics

// Builds the generated meshes from their asset descriptions:
//   "<shape> [size] [offset x,y,z]"
// shape: box, sphere, capsule, cylinder or plane; size: "WxHxD" in world units, a single number for
// all three, or "WxD" for a plane. Defaults: box 1x1x1, sphere 1 (diameter), capsule and cylinder
// 1x2x1, plane 10x10. The offset moves every vertex, so a pivot can sit at a corner or a base.
// Meshes are centred on their pivot otherwise.
#pragma once

#include <string_view>

#include "engine/render/Mesh.h"

namespace Engine::Render {

/// A description read into its parts.
struct ShapeDescription {
    std::string_view shape;  // "box", "sphere", "capsule", "cylinder" or "plane"
    Vector3 size{1};
    Vector3 offset{0};
};

class MeshFactory {
public:
    /// Throws std::invalid_argument naming the description and the problem.
    static Mesh FromDescription(std::string_view description);
    /// The parts of a description (the shape points into it). Throws as FromDescription does.
    static ShapeDescription Parse(std::string_view description);
    /// The description of the shape's unit form when every mesh of that shape is exactly its unit
    /// form scaled by the size and moved by the offset (box, sphere, cylinder: positions and
    /// normals alike), or empty (capsules keep round caps; planes' local positions shape decals).
    static std::string_view UnitOf(std::string_view shape);

    static Mesh Box(Vector3 size, Vector3 offset = Vector3(0));
    /// An ellipsoid with the given diameters.
    static Mesh Sphere(Vector3 size, Vector3 offset = Vector3(0));
    /// Upright along Y: size.y is the whole height, the caps are half-spheres of radius min(x, z) / 2.
    static Mesh Capsule(Vector3 size, Vector3 offset = Vector3(0));
    /// Upright along Y with flat caps.
    static Mesh Cylinder(Vector3 size, Vector3 offset = Vector3(0));
    /// In the X-Z plane facing +Y; size.y is ignored.
    static Mesh Plane(Vector3 size, Vector3 offset = Vector3(0));

    /// Segments around the Y axis of the round shapes: low enough for the flat low-poly look.
    static constexpr int kSlices = 20;
    static constexpr int kStacks = 12;
};

}  // namespace Engine::Render

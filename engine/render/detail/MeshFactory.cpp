/*
 * Generates box, sphere, capsule, cylinder and plane meshes, either from sizes directly or from a
 * text such as "box 2x1x3 offset 0,1,0". FromDescription has Parse turn the text into a shape,
 * size and offset, then calls the matching generator. The generators fill a Builder with vertices
 * and triangles, the round ones through SweepRings, and Finish moves the result by the offset into
 * a Mesh. Bad text ends in std::invalid_argument that quotes the whole description.
 */
#include "engine/render/detail/MeshFactory.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace Engine::Render {

namespace {

// Collects vertices and triangles; every triangle is turned to face along its vertex normals, so
// the generators need not track winding by hand.
struct Builder {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<uint32_t> indices;

    uint32_t Vertex(Vector3 p, Vector3 n) {
        positions.push_back(p);
        normals.push_back(n);
        return static_cast<uint32_t>(positions.size() - 1);
    }
    // The cross product's length is twice the area, and its square is compared with 1e-14, so tiny
    // triangles are dropped as well as collapsed ones: legs of 0.0003 give 9e-8, squared 8.1e-15.
    // If the product points against the summed normals, swapping two corners turns the triangle
    // round.
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        Vector3 cross = glm::cross(positions[b] - positions[a], positions[c] - positions[a]);
        if (glm::dot(cross, cross) < 1e-14f) return;  // pole triangles collapse to a point
        if (glm::dot(cross, normals[a] + normals[b] + normals[c]) < 0) std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }
    // The corners go around the outline in order, as the split runs along a to c.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    // Moves the vectors out, so a Builder makes one mesh. Normals are directions and ignore the
    // offset.
    Mesh Finish(std::string description, Vector3 offset) {
        for (Vector3& p : positions) p += offset;
        return Mesh(std::move(description), std::move(positions), std::move(normals), std::move(indices));
    }
};

// The normal of an ellipsoid with radii r at the unit direction d.
Vector3 EllipsoidNormal(Vector3 d, Vector3 r) {
    // The surface point is d * r, and the ellipsoid's gradient there is parallel to d / r. With d
    // = (0.6, 0.8, 0) and r = (2, 1, 1) that is (0.3, 0.8, 0), about (0.35, 0.94, 0) once
    // normalised: it leans towards the short axis.
    return glm::normalize(d / r);
}

// Rings of an upright round shape: for each ring its height, its radius factor and the Y component
// of its unit direction, swept around Y with smooth normals.
void SweepRings(Builder& b, const std::vector<Vector3>& rings, Vector3 radii, Vector3 normalRadii) {
    const int slices = MeshFactory::kSlices;
    const uint32_t first = static_cast<uint32_t>(b.positions.size());
    for (const Vector3& ring : rings) {
        const float y = ring.x, s = ring.y, cy = ring.z;
        // The last vertex repeats the first one's place at a full turn, so each ring has slices +
        // 1 vertices.
        for (int j = 0; j <= slices; ++j) {
            float phi = 2.0f * Math::Pi * static_cast<float>(j) / static_cast<float>(slices);
            Vector3 d(s * std::cos(phi), cy, s * std::sin(phi));
            // The height comes from the ring, not from d and the radii, which lets a capsule move
            // its caps apart and take normals from separate radii.
            b.Vertex({d.x * radii.x, y, d.z * radii.z}, EllipsoidNormal(d, normalRadii));
        }
    }
    const uint32_t row = slices + 1;
    for (uint32_t i = 0; i + 1 < rings.size(); ++i)
        for (uint32_t j = 0; j < static_cast<uint32_t>(slices); ++j) {
            // `a + row` is the same slice on the next ring. With 4 slices a row is 5, so i = 1, j
            // = 2 gives 7 and the quad 7, 8, 13, 12.
            uint32_t a = first + i * row + j;
            b.Quad(a, a + 1, a + row + 1, a + row);
        }
}

// A fan around a centre vertex. The rim gets its own vertices with the flat normal, so shading
// breaks sharply at the edge instead of blending into the side.
void Cap(Builder& b, float y, Vector3 radii, Vector3 normal) {
    const int slices = MeshFactory::kSlices;
    uint32_t centre = b.Vertex({0, y, 0}, normal);
    uint32_t first = static_cast<uint32_t>(b.positions.size());
    for (int j = 0; j <= slices; ++j) {
        float phi = 2.0f * Math::Pi * static_cast<float>(j) / static_cast<float>(slices);
        b.Vertex({radii.x * std::cos(phi), y, radii.z * std::sin(phi)}, normal);
    }
    for (int j = 0; j < slices; ++j) b.Triangle(centre, first + j, first + j + 1);
}

[[noreturn]] void Fail(std::string_view description, const std::string& what) {
    throw std::invalid_argument("mesh '" + std::string(description) + "': " + what);
}

// Parses "1.5" into a positive finite float.
bool ParseNumber(std::string_view text, float& out, bool allowNegative) {
    // strtof stops at once on empty text and leaves `end` where the check below expects it, so a
    // missing number would pass as 0 where negatives are allowed.
    if (text.empty()) return false;
    std::string s(text);
    char* end = nullptr;
    float v = std::strtof(s.c_str(), &end);
    // Text left over, as in "1.5m", and overflow to infinity, as in "1e50", are both refused, with
    // `out` left unchanged.
    if (end != s.c_str() + s.size() || !std::isfinite(v)) return false;
    if (!allowNegative && v <= 0) return false;
    out = v;
    return true;
}

// The parts are views into `text` and live no longer than it does. Neighbouring separators give an
// empty part, and empty text gives one.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t at = text.find(separator, start);
        parts.push_back(
            text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

}  // namespace

Mesh MeshFactory::Box(Vector3 size, Vector3 offset) {
    Builder b;
    const Vector3 h = size * 0.5f;
    // Each face: its normal and two edge directions whose cross product is that normal.
    const Vector3 faces[6][3] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    for (const auto& f : faces) {
        const Vector3 n = f[0], u = f[1], v = f[2];
        // For size (2, 4, 6) the half size is (1, 2, 3), so the first corner of the +X face is (1,
        // -1, -1) * h = (1, -2, -3). Faces share no vertices, which keeps their normals flat.
        uint32_t a = b.Vertex((n - u - v) * h, n);
        uint32_t c1 = b.Vertex((n + u - v) * h, n);
        uint32_t c2 = b.Vertex((n + u + v) * h, n);
        uint32_t d = b.Vertex((n - u + v) * h, n);
        b.Quad(a, c1, c2, d);
    }
    return b.Finish("box", offset);
}

Mesh MeshFactory::Sphere(Vector3 size, Vector3 offset) {
    Builder b;
    const Vector3 r = size * 0.5f;
    std::vector<Vector3> rings;
    // Rings run from the top pole to the bottom one. At a pole the radius is about 0, so one
    // triangle of each quad there collapses and Builder drops it.
    for (int i = 0; i <= kStacks; ++i) {
        float theta = Math::Pi * static_cast<float>(i) / static_cast<float>(kStacks);
        rings.push_back({std::cos(theta) * r.y, std::sin(theta), std::cos(theta)});
    }
    SweepRings(b, rings, r, r);
    return b.Finish("sphere", offset);
}

Mesh MeshFactory::Capsule(Vector3 size, Vector3 offset) {
    Builder b;
    const Vector3 r = size * 0.5f;
    const float capRadius = std::min(r.x, r.z);
    // Size 1x2x1 gives a cap radius of 0.5 and a half body of 0.5. Clamping at 0 keeps the caps
    // whole when the height is too small: 1x0.5x1 comes out 1 high.
    const float halfBody = std::max(r.y - capRadius, 0.0f);
    const Vector3 normalRadii(r.x, capRadius, r.z);
    std::vector<Vector3> rings;
    const int half = kStacks / 2;
    for (int i = 0; i <= kStacks; ++i) {
        float theta = Math::Pi * static_cast<float>(i) / static_cast<float>(kStacks);
        float centre = i <= half ? halfBody : -halfBody;
        rings.push_back({centre + std::cos(theta) * capRadius, std::sin(theta), std::cos(theta)});
        if (i == half) rings.push_back({-halfBody, 1.0f, 0.0f});  // the straight body between the caps
    }
    SweepRings(b, rings, r, normalRadii);
    return b.Finish("capsule", offset);
}

Mesh MeshFactory::Cylinder(Vector3 size, Vector3 offset) {
    Builder b;
    const Vector3 r = size * 0.5f;
    // Both rings have a direction with Y = 0, so the side normals are horizontal. The 1 in the
    // normal radii only avoids dividing by a zero height.
    SweepRings(b, {{r.y, 1, 0}, {-r.y, 1, 0}}, r, Vector3(r.x, 1, r.z));
    Cap(b, r.y, r, {0, 1, 0});
    Cap(b, -r.y, r, {0, -1, 0});
    return b.Finish("cylinder", offset);
}

Mesh MeshFactory::Plane(Vector3 size, Vector3 offset) {
    Builder b;
    const float x = size.x * 0.5f, z = size.z * 0.5f;
    const Vector3 up(0, 1, 0);
    // C++ leaves the order of these four calls open, so vertex numbering may vary, but each
    // argument still holds its own corner's index.
    b.Quad(b.Vertex({-x, 0, -z}, up), b.Vertex({x, 0, -z}, up), b.Vertex({x, 0, z}, up),
           b.Vertex({-x, 0, z}, up));
    return b.Finish("plane", offset);
}

ShapeDescription MeshFactory::Parse(std::string_view description) {
    std::vector<std::string_view> tokens;
    for (std::string_view t : Split(description, ' '))
        if (!t.empty()) tokens.push_back(t);
    if (tokens.empty()) Fail(description, "empty mesh description");

    ShapeDescription d;
    d.shape = tokens[0];
    const std::string_view shape = d.shape;
    if (shape == "capsule" || shape == "cylinder") {
        d.size = {1, 2, 1};
    } else if (shape == "plane") {
        d.size = {10, 0, 10};
    } else if (shape != "box" && shape != "sphere") {
        Fail(description,
             "unknown shape '" + std::string(shape) + "' (expected box, sphere, capsule, cylinder or plane)");
    }

    for (size_t i = 1; i < tokens.size(); ++i) {
        std::string_view t = tokens[i];
        if (t == "offset") {
            if (i + 1 >= tokens.size()) Fail(description, "'offset' needs x,y,z");
            // Steps past the value, so the loop does not take it for a size. A repeated offset
            // replaces the earlier one, and a space after a comma splits the value and fails.
            auto parts = Split(tokens[++i], ',');
            if (parts.size() != 3 || !ParseNumber(parts[0], d.offset.x, true) ||
                !ParseNumber(parts[1], d.offset.y, true) || !ParseNumber(parts[2], d.offset.z, true))
                Fail(description, "offset '" + std::string(tokens[i]) + "' is not three numbers x,y,z");
            continue;
        }
        // A size is accepted only right after the shape: "box 2 offset 0,1,0" parses, "box offset
        // 0,1,0 2" does not.
        if (i != 1) Fail(description, "unexpected '" + std::string(t) + "'");
        auto parts = Split(t, 'x');
        std::vector<float> values;
        for (std::string_view p : parts) {
            float v = 0;
            if (!ParseNumber(p, v, false))
                Fail(description, "size '" + std::string(t) + "' must be positive numbers written WxHxD");
            values.push_back(v);
        }
        // "plane 4x6" becomes (4, 0, 6) and "plane 3" becomes (3, 0, 3), while "box 3" is a cube
        // of 3. Two numbers for a solid, or three for a plane, fail.
        if (shape == "plane" && values.size() == 2)
            d.size = {values[0], 0, values[1]};
        else if (values.size() == 3 && shape != "plane")
            d.size = {values[0], values[1], values[2]};
        else if (values.size() == 1)
            d.size = shape == "plane" ? Vector3(values[0], 0, values[0]) : Vector3(values[0]);
        else
            Fail(description, shape == "plane" ? "a plane's size is written WxD"
                                               : "size is written WxHxD or as one number");
    }
    return d;
}

// Capsules get an empty view, as planes and unknown names do. A capsule cannot be scaled from one
// mesh: stretching 1x2x1 to height 4 would make each cap 1 high instead of 0.5.
std::string_view MeshFactory::UnitOf(std::string_view shape) {
    if (shape == "box") return "box 1x1x1";
    if (shape == "sphere") return "sphere 1";
    if (shape == "cylinder") return "cylinder 1x1x1";
    return {};
}

Mesh MeshFactory::FromDescription(std::string_view description) {
    const ShapeDescription d = Parse(description);
    using Maker = Mesh (*)(Vector3, Vector3);
    // Plane can be the fallback because Parse has already refused unknown shapes.
    Maker make = d.shape == "box"        ? &Box
                 : d.shape == "sphere"   ? &Sphere
                 : d.shape == "capsule"  ? &Capsule
                 : d.shape == "cylinder" ? &Cylinder
                                         : &Plane;
    Mesh m = make(d.size, d.offset);
    // Finish named the mesh after its bare shape; it is built again to carry the full description.
    return Mesh(std::string(description), m.Vertices(), m.Normals(), m.Indices());
}

}  // namespace Engine::Render

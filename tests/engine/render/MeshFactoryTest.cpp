/*
 * Checks the meshes built from short text descriptions such as "box 2x1x3". The factory tests
 * measure the vertices, the winding and the normals directly and check that unreadable text is
 * refused; the library test covers reuse and clearing. A description is a shape, then optional
 * sizes, then an optional offset, and the mesh keeps the text it was built from.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/render/detail/MeshFactory.h"
#include "engine/render/detail/MeshLibrary.h"

using namespace Engine;
using namespace Engine::Render;

namespace {

struct ExtentCase {
    const char* description;
    Vector3 min, max;
};

void ExpectNear(Vector3 actual, Vector3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

}  // namespace

TEST(MeshFactory, ExtentsFollowTheDescription) {
    // Sizes are full lengths around the origin, and the offset moves the result: 5x1x3 reaches
    // 2.5, 0.5 and 1.5 each way, and adding (2.5, -0.5, 1.5) puts the corners at (0, -1, 0) and
    // (5, 0, 3). Without sizes, a capsule is 1x2x1 and a plane 10x10.
    const ExtentCase cases[] = {
        {"box", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {"box 12x0.5x20", {-6, -0.25f, -10}, {6, 0.25f, 10}},
        {"box 5x1x3 offset 2.5,-0.5,1.5", {0, -1, 0}, {5, 0, 3}},
        {"sphere", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {"sphere 3", {-1.5f, -1.5f, -1.5f}, {1.5f, 1.5f, 1.5f}},
        {"capsule", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        {"capsule 0.6x1.8x0.6", {-0.3f, -0.9f, -0.3f}, {0.3f, 0.9f, 0.3f}},
        {"cylinder 2x1x2", {-1, -0.5f, -1}, {1, 0.5f, 1}},
        {"plane", {-5, 0, -5}, {5, 0, 5}},
        {"plane 4x6", {-2, 0, -3}, {2, 0, 3}},
    };
    for (const auto& c : cases) {
        Mesh m = MeshFactory::FromDescription(c.description);
        SCOPED_TRACE(c.description);
        EXPECT_EQ(m.Description(), c.description);
        // The vertex list itself gives the extent (platforms measure themselves this way).
        Vector3 lo(Math::MaxFloat), hi(-Math::MaxFloat);
        // Starting from the opposite extremes, the first vertex replaces both values.
        for (Vector3 v : m.Vertices()) lo = glm::min(lo, v), hi = glm::max(hi, v);
        ExpectNear(lo, c.min, "min");
        ExpectNear(hi, c.max, "max");
        ExpectNear(m.LocalBounds().Min(), c.min, "bounds min");
    }
}

TEST(MeshFactory, NormalsAreUnitAndTrianglesFaceThem) {
    for (const char* d : {"box 2x1x3", "sphere 1x2x1", "capsule", "cylinder 1x3x2", "plane"}) {
        SCOPED_TRACE(d);
        Mesh m = MeshFactory::FromDescription(d);
        ASSERT_GT(m.TriangleCount(), 0u);
        ASSERT_EQ(m.Normals().size(), m.Vertices().size());
        for (Vector3 n : m.Normals()) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
        const Vector3 centre = m.LocalBounds().center;
        const auto& v = m.Vertices();
        const auto& idx = m.Indices();
        for (size_t t = 0; t < idx.size(); t += 3) {
            Vector3 a = v[idx[t]], b = v[idx[t + 1]], c = v[idx[t + 2]];
            // The cross product's direction follows the order of the corners, so swapping two of
            // them flips its sign and fails the check below.
            Vector3 face = glm::cross(b - a, c - a);
            Vector3 n = m.Normals()[idx[t]] + m.Normals()[idx[t + 1]] + m.Normals()[idx[t + 2]];
            // The strict comparison also refuses a triangle without area, whose cross product is
            // zero.
            ASSERT_GT(glm::dot(face, n), 0) << "triangle " << t / 3 << " winds against its normals";
            // Closed convex shapes: every face points away from the centre.
            if (std::string_view(d) != "plane") {
                // A plane contains its own centre, so this product would be 0 for it; that is why
                // it is left out.
                ASSERT_GT(glm::dot(face, (a + b + c) / 3.0f - centre), 0);
            }
        }
    }
}

TEST(MeshFactory, RejectsUnreadableDescriptions) {
    // Covers an empty text, an unknown shape, zero, negative, missing, surplus and non-numeric
    // sizes, incomplete offsets and trailing words.
    for (const char* d : {"", "cone", "box 1x0x1", "box -1x1x1", "box 1x2", "box axbxc", "plane 1x2x3",
                          "box 1x1x1 offset 1,2", "box 1x1x1 offset", "box 1x1x1 2x2x2", "box 1x1x1 shiny"}) {
        SCOPED_TRACE(d);
        try {
            MeshFactory::FromDescription(d);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            // The message must quote the description as given, even the empty one, which reads
            // mesh ''.
            EXPECT_NE(std::string(e.what()).find(std::string("mesh '") + d + "'"), std::string::npos)
                << e.what();
        }
    }
}

TEST(MeshLibrary, SameDescriptionSameMeshAndClearedIdsGoStale) {
    MeshLibrary& lib = MeshLibrary::Instance();
    MeshId a = lib.Get("box 1x1x1");
    EXPECT_EQ(lib.Get("box 1x1x1"), a);
    MeshId b = lib.Get("sphere");
    EXPECT_NE(a, b);
    ASSERT_NE(lib.Find(a), nullptr);
    // Clearing makes ids handed out earlier find nothing; asking for the same description again
    // builds a new mesh under a usable id.
    lib.Clear();
    EXPECT_EQ(lib.Find(a), nullptr);
    EXPECT_NE(lib.Find(lib.Get("box 1x1x1")), nullptr);
}

/*
 * Feeds instances to a render queue and checks how they are grouped and ordered, without drawing
 * anything. Each test follows the same path: Begin, one or more Submit calls, Finish with the
 * camera position, then a look at the ordered batches. Instances end up together when mesh,
 * material and shadow flags agree and they are equally opaque. Meshes and materials come from
 * shared libraries, and the tests pass only their ids to the queue.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/MaterialLibrary.h"
#include "engine/render/detail/MeshLibrary.h"
#include "engine/render/detail/RenderQueue.h"

using namespace Engine;
using namespace Engine::Render;

namespace {

// Lays the instances out in rows of 100 along x, one row per unit of z, so number 250 stands at
// (50, 0, 2). The alpha goes into each instance's own colour, not into a material.
std::vector<InstanceData> Cubes(size_t n, float alpha = 1) {
    std::vector<InstanceData> out(n);
    for (size_t i = 0; i < n; ++i) {
        out[i].model =
            glm::translate(Matrix4(1), Vector3(static_cast<float>(i % 100), 0, static_cast<float>(i / 100)));
        out[i].color.a = alpha;
    }
    return out;
}

class RenderQueueTest : public ::testing::Test {
protected:
    // The material library is shared by the whole process, so it is emptied first and the ids are
    // taken afresh for each test; ids from before the clear must not be kept.
    void SetUp() override {
        MaterialLibrary::Instance().Clear();
        cube = MeshLibrary::Instance().Get("box 1x1x1");
        sphere = MeshLibrary::Instance().Get("sphere");
        floor = MaterialLibrary::Instance().AddShared(Material("Floor"));
        enemy = MaterialLibrary::Instance().AddShared(Material("Enemy"));
        glass = MaterialLibrary::Instance().AddShared(Material("Glass", Color(1, 1, 1, 0.5f)));
    }
    MeshId cube, sphere;
    MaterialId floor, enemy, glass;
    RenderQueue queue;
};

}  // namespace

TEST_F(RenderQueueTest, BatchCountDoesNotGrowWithInstances) {
    // One queue serves all three sizes, so Begin has to drop the instances of the round before.
    // The largest size arrives as 19 chunks of 512 and a last one of 272.
    for (size_t n : {1u, 100u, 10000u}) {
        queue.Begin();
        auto cubes = Cubes(n);
        // Submitted in chunks, as an entity world hands them over.
        for (size_t i = 0; i < n; i += 512)
            queue.Submit(cube, floor, cubes.data() + i, std::min<size_t>(512, n - i));
        // The temporary vector lives until the end of this statement, so its pointer is good only
        // during the call.
        queue.Submit(sphere, enemy, Cubes(3).data(), 3);
        queue.Finish({0, 10, -10});
        ASSERT_EQ(queue.Ordered().size(), 2u) << n;
        EXPECT_EQ(queue.Ordered()[0]->instances.size(), n);
        EXPECT_EQ(queue.InstanceCount(), n + 3);
    }
}

TEST_F(RenderQueueTest, KeysSplitByMeshMaterialAndShadowFlags) {
    queue.Begin();
    InstanceData one;
    queue.Submit(cube, floor, one);
    queue.Submit(cube, floor, one);
    queue.Submit(cube, enemy, one);
    queue.Submit(sphere, floor, one);
    // Same mesh and material as the first pair, but with the receive flag alone, which makes it a
    // fourth key.
    queue.Submit(cube, floor, one, ShadowReceive);
    queue.Finish({});
    EXPECT_EQ(queue.Ordered().size(), 4u);
    EXPECT_EQ(queue.Ordered()[0]->instances.size(), 2u);
}

TEST_F(RenderQueueTest, TransparentDrawsLastFarToNearAndCastsNoShadow) {
    queue.Begin();
    std::vector<InstanceData> mixed = Cubes(4);
    mixed[1].color.a = 0.3f;  // a fading instance of an opaque material
    queue.Submit(cube, floor, mixed.data(), mixed.size());
    // The instance is opaque here; it is the alpha of 0.5 in the glass material that makes it
    // transparent.
    auto near = Cubes(1, 1);
    queue.Submit(sphere, glass, near.data(), 1);
    auto far = Cubes(1, 1);
    far[0].model = glm::translate(Matrix4(1), Vector3(0, 0, 50));
    queue.Submit(cube, glass, far.data(), 1);
    // Seen from z -5 the far cube is 55 away, the fading cube about 5.1 and the sphere 5, so the
    // far cube leads the transparent batches.
    queue.Finish({0, 0, -5});

    const auto& o = queue.Ordered();
    ASSERT_EQ(o.size(), 4u);
    EXPECT_FALSE(o[0]->transparent);
    // The fading cube has left the opaque batch, so 3 of the 4 remain in it.
    EXPECT_EQ(o[0]->instances.size(), 3u);
    for (size_t i = 1; i < o.size(); ++i) {
        EXPECT_TRUE(o[i]->transparent);
        EXPECT_FALSE(o[i]->shadows & ShadowCast);
    }
    EXPECT_EQ(o[1]->material, glass);
    EXPECT_EQ(o[1]->mesh, cube) << "the far glass cube comes first";
}

// Boxes, spheres and cylinders of any size and offset are drawn as their shape's unit mesh, placed
// by the instance so that every vertex lands where the sized mesh has it; capsules and planes are
// drawn as themselves.
TEST_F(RenderQueueTest, ScalableShapesOfAnySizeShareTheirUnitMeshBatch) {
    struct Case {
        std::vector<const char*> descriptions;
        size_t batches;
    };
    const Case cases[] = {
        {{"box 2x0.6x4 offset 0,-0.3,0", "box 0.07x0.19x0.07", "box", "box 1x1x1 offset 0.5,-0.5,0.5"}, 1},
        {{"sphere 0.5", "sphere 0.3x0.2x0.4 offset 0,1,0", "sphere 1"}, 1},
        {{"cylinder 0.6x0.12x0.6", "cylinder"}, 1},
        {{"capsule 0.8x2x0.8", "capsule 0.4x1x0.4"}, 2},
        {{"plane 1x1", "plane 10x10"}, 2},
    };
    MeshLibrary& meshes = MeshLibrary::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.descriptions[0]);
        queue.Begin();
        InstanceData at;
        // A turn combined with uneven scale makes the order of the matrices matter. The shape's
        // own size and offset must apply before this placement, or the vertices below land
        // elsewhere.
        at.model =
            glm::scale(glm::rotate(glm::translate(Matrix4(1), Vector3(3, 1, -2)), 0.7f, Vector3(0, 1, 0)),
                       Vector3(1, 2, 1));
        for (const char* d : c.descriptions) queue.Submit(meshes.Get(d), floor, at);
        queue.Finish({});
        ASSERT_EQ(queue.Ordered().size(), c.batches);
        // Shapes that keep their own meshes have no common unit mesh to compare with, so for them
        // only the number of batches is checked.
        if (c.batches != 1) continue;
        const RenderBatch& b = *queue.Ordered()[0];
        const Mesh* unit = meshes.Find(b.mesh);
        ASSERT_NE(unit, nullptr);
        for (size_t i = 0; i < c.descriptions.size(); ++i) {
            SCOPED_TRACE(c.descriptions[i]);
            const Mesh* sized = meshes.Find(meshes.Get(c.descriptions[i]));
            // Vertices are compared by index, which makes sense only if both meshes have the same
            // number in the same order.
            ASSERT_EQ(sized->Vertices().size(), unit->Vertices().size());
            for (size_t v = 0; v < sized->Vertices().size(); ++v) {
                // For the box 2x0.6x4 with offset -0.3 in y, the unit corner (0.5, 0.5, 0.5) must
                // come out as (1, 0, 2) before the common placement. Instance i belongs to
                // description i, so the batch has to keep the order of submission.
                const Vector3 want(at.model * Vector4(sized->Vertices()[v], 1));
                const Vector3 got(b.instances[i].model * Vector4(unit->Vertices()[v], 1));
                ASSERT_LT(glm::length(got - want), 1e-5f) << "vertex " << v;
            }
        }
    }
}

TEST_F(RenderQueueTest, StaleMaterialFallsBackToDefaultAndInvalidMeshIsSkipped) {
    MaterialId gone = MaterialLibrary::Instance().Create(Material("Temp"));
    // Destroying the material leaves an id that no longer refers to anything. Its instance is
    // still drawn, with the default material, whereas an invalid mesh adds no batch.
    MaterialLibrary::Instance().Destroy(gone);
    queue.Begin();
    InstanceData one;
    queue.Submit(cube, gone, one);
    queue.Submit(MeshId{}, floor, one);
    queue.Finish({});
    ASSERT_EQ(queue.Ordered().size(), 1u);
    EXPECT_EQ(queue.Ordered()[0]->material, MaterialLibrary::Instance().Default());
}

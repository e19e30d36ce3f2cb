/*
 * Checks how skinned meshes submitted one at a time are grouped into instanced batches, and how
 * their joint matrices end up in one shared array of rows. Draws are submitted between Begin and
 * Finish and the results are read after Finish: a batch points at a run of instances, and an
 * instance points at the first row of its palette. Palettes are tagged through their translation,
 * so a row found at the end of that chain shows which submission it came from.
 */
#include <gtest/gtest.h>

#include "engine/render/SkinnedMesh.h"
#include "engine/render/detail/SkinnedQueue.h"

using namespace Engine;
using namespace Engine::Render;

namespace {

SkinnedMesh Triangle(const char* name) {
    return SkinnedMesh(name, std::vector<SkinnedVertex>(3), {0, 1, 2});
}

// A palette whose every matrix carries `tag` in its translation, so rows can be traced back.
std::vector<Matrix4> Palette(size_t joints, float tag) {
    std::vector<Matrix4> p(joints, Matrix4(1));
    // x holds the submission's tag and y the joint's index, so a row's w later tells both apart.
    for (size_t j = 0; j < joints; ++j) p[j][3] = Vector4(tag, static_cast<float>(j), 0, 1);
    return p;
}

}  // namespace

TEST(SkinnedQueueTest, CopiesOfAMeshShareABatchWithTheirOwnPalettesAndColours) {
    const SkinnedMesh body = Triangle("Body"), sword = Triangle("Sword"), empty("Empty", {}, {});
    SkinnedQueue q;
    for (int frame = 0; frame < 2; ++frame) {  // a second frame starts from nothing
        q.Begin();
        for (int i = 0; i < 50; ++i) {
            const auto tag = static_cast<float>(i);
            // The palette is a temporary that dies at the end of this statement, so the queue must
            // have taken its matrices by the time Submit returns.
            q.Submit(body, Palette(17, tag).data(), 17, Color(1, 1, 1, 1));
            q.Submit(sword, Palette(1, tag).data(), 1, Color(0.5f, 0.5f, 0.5f, 1));
        }
        q.Submit(body, Palette(17, 99).data(), 17, Color(1, 1, 1, 0.4f));  // fading out
        q.Submit(body, Palette(17, 98).data(), 17, Color(1, 1, 1, 1), ShadowReceive);
        q.Submit(empty, Palette(1, 0).data(), 1, Color(1, 1, 1, 1));
        q.Finish();

        ASSERT_EQ(q.Batches().size(), 4u) << "body, sword, the fading body, the body that casts no shadow";
        const SkinnedBatch& bodies = q.Batches()[0];
        EXPECT_EQ(bodies.mesh, &body);
        EXPECT_EQ(bodies.instanceCount, 50u);
        EXPECT_EQ(q.Batches()[1].instanceCount, 50u);
        const SkinnedBatch& fading = q.Batches()[2];
        EXPECT_TRUE(fading.transparent);
        EXPECT_FALSE(fading.shadows & ShadowCast) << "blended meshes cast no shadow";
        EXPECT_EQ(q.Batches()[3].shadows, ShadowReceive);
        // 50 bodies, 50 swords, the fading body and the one that casts no shadow make 102.
        EXPECT_EQ(q.DrawCount(), 102u) << "an empty mesh is not queued";
        // 52 bodies of 17 joints and 50 swords of one joint, at three rows a joint: (884 + 50) * 3
        // = 2802.
        EXPECT_EQ(q.Rows().size(), (52u * 17 + 50) * 3);

        // Instances in submission order, each pointing at its own palette's rows.
        for (uint32_t i = 0; i < 50; ++i) {
            const SkinnedInstance& b = q.Instances()[bodies.firstInstance + i];
            const SkinnedInstance& s = q.Instances()[q.Batches()[1].firstInstance + i];
            EXPECT_EQ(q.Rows()[b.firstRow].w, static_cast<float>(i)) << "row 0 of joint 0 holds x";
            // Joint 16 is the last of 17 and starts 48 rows in, so its second row is 49 rows after
            // the first.
            EXPECT_EQ(q.Rows()[b.firstRow + 16 * 3 + 1].w, 16.0f) << "row 1 of joint 16 holds y";
            EXPECT_EQ(q.Rows()[s.firstRow].w, static_cast<float>(i));
            EXPECT_FLOAT_EQ(s.color.r, 0.5f);
        }
        EXPECT_EQ(q.Rows()[q.Instances()[fading.firstInstance].firstRow].w, 99.0f);
    }
}

TEST(SkinnedQueueTest, APaletteIsCutToTheJointLimit) {
    const SkinnedMesh body = Triangle("Body");
    SkinnedQueue q;
    q.Begin();
    const auto big = Palette(SkinnedMesh::kMaxJoints + 10, 1);
    q.Submit(body, big.data(), big.size(), Color(1, 1, 1, 1));
    q.Finish();
    EXPECT_EQ(q.Rows().size(), SkinnedMesh::kMaxJoints * 3);
}

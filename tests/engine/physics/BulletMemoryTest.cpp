#include <gtest/gtest.h>

#include <string>

#include <LinearMath/btAlignedAllocator.h>

#include "PhysicsFixture.h"
#include "engine/core/Sanitizer.h"
#include "engine/physics/BulletMemory.h"

namespace PhysicsTests {

using Memory = PhysicsTest;

// One level's worth of falling boxes on the floor, simulated until they rest, then cleared away.
void PlayLevel(PhysicsWorld& world, Scene& scene, int boxes) {
    for (int i = 0; i < boxes; ++i) {
        GameObject& go = scene.CreateObject("Box " + std::to_string(i));
        go.transform().SetPosition(
            {static_cast<float>(i % 5) * 1.5f - 3, 1.0f + static_cast<float>(i / 5), 0});
        go.AddComponent<BoxCollider>();
        go.AddComponent<Rigidbody>();
    }
    for (int i = 0; i < 60; ++i) world.Step(kStep);
    for (GameObject* go : scene.RootObjects())
        if (go->Name() != "Floor") Destroy(*go);
    scene.Manager().EndOfFrame();
    world.Step(kStep);
}

TEST_F(Memory, WhatASimulationGivesBackServesTheNextOneWithoutNewMemory) {
    Floor();
    PlayLevel(world, scene, 20);
    // The bodies, contacts and pairs of the level are given back; the arrays they grew keep theirs.
    const size_t inUse = BulletMemory::BlocksInUse(), reserved = BulletMemory::BytesReserved();
    for (int level = 0; level < 3; ++level) PlayLevel(world, scene, 20);
    EXPECT_EQ(BulletMemory::BlocksInUse(), inUse);
    EXPECT_EQ(BulletMemory::BytesReserved(), reserved) << "later levels of the same size take nothing new";
}

TEST_F(Memory, BlocksKeptForLaterAreOutOfBoundsForTheSanitizer) {
#if BRIMVALE_ASAN
    // A use after free stays a report although the block is kept: it is poisoned until handed out.
    auto* first = static_cast<char*>(btAlignedAlloc(40, 16));
    EXPECT_FALSE(__asan_region_is_poisoned(first, 40));
    btAlignedFree(first);
    EXPECT_TRUE(__asan_address_is_poisoned(first));
    auto* again = static_cast<char*>(btAlignedAlloc(40, 16));
    EXPECT_FALSE(__asan_region_is_poisoned(again, 40));
    btAlignedFree(again);
#else
    GTEST_SKIP() << "poisoning is for the sanitizer build";
#endif
}

}  // namespace PhysicsTests

#include "engine/runtime/RunState.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "engine/core/Object.h"
#include "engine/ecs/SystemBase.h"
#include "support/FreshRun.h"

using namespace Engine;

namespace {

struct Owner : Object {};

struct Flag {
    bool* set;
    ~Flag() { *set = true; }
};

Routine WaitForever(bool& ended) {
    Flag flag{&ended};
    for (;;) co_await WaitFrame{};
}

// Reads the default world while it is being destroyed, as a system's teardown may.
struct AsksForItsWorld : Ecs::SystemBase {
    bool* sawItsWorld = nullptr;
    void OnUpdate() override {}
    void OnDestroy() override {
        *sawItsWorld = Ecs::World::HasDefault() && &Ecs::World::Default() == &GetWorld();
    }
};

// A run inside a run: the inner one starts from nothing, and the outer one's clock, input,
// routines, streams, tweens and worlds are all there again once it ends.
TEST(RunState, ARunStartsFreshAndTheRunBeforeComesBackWhenItEnds) {
    TestSupport::FreshRun outer;
    Time::SetTimeScale(0.5f);
    Time::BeginFrame(0.1f);
    Input::FeedKey("N", true);
    Owner owner;
    bool ended = false;
    Routines::Start(owner, WaitForever(ended));
    Subscription stream = Scheduler::Delay(1, [] {});
    Ecs::World& world = Ecs::World::CreateDefault();
    Tween::TweenManager& tweens = Tween::TweenManager::Instance();
    Physics::PhysicsWorld& physics = Physics::PhysicsWorld::Instance();
    {
        TestSupport::FreshRun inner;
        EXPECT_EQ(Time::frameCount(), 0);
        EXPECT_EQ(Time::timeScale(), 1.0f);
        EXPECT_FALSE(Input::GetKey("N"));
        EXPECT_EQ(Routines::Count(), 0u);
        EXPECT_EQ(Scheduler::PendingCount(), 0u);
        EXPECT_FALSE(Ecs::World::HasDefault());
        EXPECT_NE(&Tween::TweenManager::Instance(), &tweens);
        EXPECT_NE(&Physics::PhysicsWorld::Instance(), &physics);
        Time::BeginFrame(0.2f);
        Input::FeedKey("S", true);
    }
    EXPECT_EQ(Time::frameCount(), 1);
    EXPECT_NEAR(Time::time(), 0.05, 1e-6);
    EXPECT_TRUE(Input::GetKey("N"));
    EXPECT_FALSE(Input::GetKey("S"));
    EXPECT_EQ(Routines::Count(), 1u);
    EXPECT_EQ(Scheduler::PendingCount(), 1u);
    EXPECT_EQ(&Ecs::World::Default(), &world);
    EXPECT_EQ(&Tween::TweenManager::Instance(), &tweens);
    EXPECT_EQ(&Physics::PhysicsWorld::Instance(), &physics);
    EXPECT_FALSE(ended);
}

// The end of a run ends what ran in it: its routines are destroyed, its streams never fire and
// disposing one later does nothing, and its default world's systems still find their world while
// they are destroyed.
TEST(RunState, TheEndOfARunEndsWhatRanInIt) {
    Owner owner;
    bool ended = false, fired = false, sawItsWorld = false;
    Subscription stream;
    {
        TestSupport::FreshRun run;
        Routines::Start(owner, WaitForever(ended));
        stream = Scheduler::NextFrame([&] { fired = true; });
        Ecs::World::CreateDefault().CreateSystem<AsksForItsWorld>().sawItsWorld = &sawItsWorld;
    }
    EXPECT_TRUE(ended);
    EXPECT_TRUE(sawItsWorld);
    TestSupport::FreshRun next;
    EXPECT_FALSE(Ecs::World::HasDefault());
    Time::BeginFrame(0.1f);
    Scheduler::Tick();
    EXPECT_FALSE(fired);
    stream.Dispose();
}

}  // namespace

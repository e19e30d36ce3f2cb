/*
 * Drives small recording systems through a World and checks how it orders, starts, stops, updates
 * and destroys them, how it survives an exception, and how the process-wide default world is set
 * up. Each recording system appends a line to g_calls from its lifecycle hooks, so a test compares
 * a whole call sequence at once. That log is global and outlives a single test, so the fixture
 * empties it before each one. Creating a system logs a line too, which is why some tests empty it
 * again before the part they check.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ecs/SystemRegistry.h"
#include "engine/ecs/World.h"
#include "engine/ecs/physics/PhysicsComponents.h"
#include "support/FreshRun.h"

namespace Engine::Ecs {
namespace {

std::vector<std::string> g_calls;

struct Token {
    int Value = 0;
};

template <char Id>
struct Recorder : SystemBase {
protected:
    // The std::string on the left makes + append the character; a bare literal plus a char would
    // be pointer arithmetic.
    void OnCreate() override { g_calls.push_back(std::string("create ") + Id); }
    void OnStartRunning() override { g_calls.push_back(std::string("start ") + Id); }
    void OnUpdate() override { g_calls.push_back(std::string("update ") + Id); }
    void OnStopRunning() override { g_calls.push_back(std::string("stop ") + Id); }
    void OnDestroy() override { g_calls.push_back(std::string("destroy ") + Id); }
};
struct SystemA : Recorder<'A'> {};
struct SystemB : Recorder<'B'> {
    SystemB() { UpdateBefore<SystemA>(); }
};
struct SystemC : Recorder<'C'> {
    SystemC() { UpdateAfter<SystemA>(); }
};
struct SystemD : Recorder<'D'> {};

struct NeedsToken : Recorder<'T'> {
protected:
    void OnCreate() override {
        // The base call keeps "create T" in the log, since this override replaces the recording
        // one.
        Recorder::OnCreate();
        RequireSingletonForUpdate<Token>();
    }
};

struct Throws : SystemBase {
    int runs = 0;

protected:
    void OnUpdate() override {
        // Counted before the throw, so runs tells how often the update was entered although it
        // never completes.
        ++runs;
        throw std::runtime_error("broken on purpose");
    }
};

struct WorldTest : ::testing::Test {
    void SetUp() override { g_calls.clear(); }
    TestSupport::FreshRun run;
};

TEST_F(WorldTest, SystemsRunInDeclaredOrderThenCreationOrder) {
    World world;
    // SystemC names SystemA as its predecessor before any SystemA exists in this world, so the
    // order has to be settled later than creation.
    world.CreateSystem<SystemC>();
    world.CreateSystem<SystemD>();
    world.CreateSystem<SystemA>();
    world.CreateSystem<SystemB>();
    g_calls.clear();
    world.Update();
    // Creation order is C, D, A, B. C waits for A and A waits for B, so D is the first one free,
    // then B, A and C follow. Each start comes right before that system's own first update, not in
    // a pass of its own.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"start D", "update D", "start B", "update B", "start A",
                                                 "update A", "start C", "update C"}));
}

TEST_F(WorldTest, RequireForUpdateStartsAndStopsTheSystemWithItsQuery) {
    World world;
    world.CreateSystem<NeedsToken>();
    world.Update();
    Entity token = world.Entities().CreateEntity(Token{});
    world.Update();
    world.Update();
    world.Entities().DestroyEntity(token);
    world.Update();
    world.Entities().CreateEntity(Token{}, Prefab{});  // a template does not count
    world.Update();
    world.Entities().CreateEntity(Token{});
    world.Update();
    // The first update logs nothing because no Token exists. Two updates with the token give one
    // start, and losing it gives a stop without an update.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"create T", "start T", "update T", "update T", "stop T",
                                                 "start T", "update T"}));
    g_calls.clear();
    // The last Token is still alive here, so the stop can only come from the flag.
    world.GetExistingSystem<NeedsToken>()->Enabled = false;
    world.Update();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"stop T"}));
}

TEST_F(WorldTest, DestroyingTheWorldStopsRunningSystemsAndDestroysInReverse) {
    {
        World world;
        world.CreateSystem<SystemA>();
        world.CreateSystem<NeedsToken>();
        world.Update();  // A runs, T does not
        g_calls.clear();
    }
    // T never started, so it is destroyed without a stop line. The inner scope ends the world
    // before this check reads the log.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"destroy T", "stop A", "destroy A"}));
}

TEST_F(WorldTest, AnExceptionInASystemIsLoggedAndTheOthersStillRun) {
    World world;
    world.CreateSystem<Throws>();
    world.CreateSystem<SystemA>();
    std::string logged;
    // The listener holds a reference to the local string, so it must be removed before the test
    // returns.
    Log::SetListener([&](LogLevel level, std::string_view message) {
        if (level == LogLevel::Error) logged += std::string(message);
    });
    Log::ResetCounts();
    world.Update();
    world.Update();
    Log::SetListener(nullptr);
    // One error per update: a system that threw is run again in the next update.
    EXPECT_EQ(Log::ErrorCount(), 2);
    EXPECT_NE(logged.find("broken on purpose"), std::string::npos) << logged;
    EXPECT_EQ(world.GetExistingSystem<Throws>()->runs, 2);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "update A"), 2);
}

TEST_F(WorldTest, GetOrCreateReturnsTheExistingSystem) {
    World world;
    SystemA& a = world.GetOrCreateSystem<SystemA>();
    EXPECT_EQ(&world.GetOrCreateSystem<SystemA>(), &a);
    EXPECT_EQ(world.GetExistingSystem<SystemB>(), nullptr);
    EXPECT_EQ(a.Name(), "Engine::Ecs::(anonymous namespace)::SystemA");
}

TEST_F(WorldTest, AWorldStartsWithThePhysicsSettingsAndReadsTheEngineClock) {
    World world;
    EXPECT_NO_THROW(world.Entities().GetSingleton<PhysicsStep>());
    Time::SetTimeScale(0.5f);
    Time::BeginFrame(0.2f);
    // A 0.2 second frame at half scale gives 0.1 seconds of game time, read without updating the
    // world.
    EXPECT_NEAR(world.ElapsedTime(), 0.1, 1e-6);
    EXPECT_FLOAT_EQ(world.DeltaTime(), 0.1f);
}

TEST_F(WorldTest, DefaultWorldIsCreatedOnceWithThePhysicsSystems) {
    ASSERT_FALSE(World::HasDefault());
    EXPECT_THROW(World::Default(), std::logic_error);
    World& world = World::CreateDefault();
    EXPECT_EQ(&World::Default(), &world);
    EXPECT_THROW(World::CreateDefault(), std::logic_error);
    // Game systems registered for the default world join the physics systems.
    std::vector<std::string> names;
    for (SystemBase* s : world.UpdateOrder()) names.push_back(s->Name());
    // A missing name yields names.size(), so the chain of comparisons ending at that size also
    // proves that all three physics systems are present.
    auto at = [&](const char* name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
    EXPECT_LT(at("Engine::Ecs::BuildPhysicsWorldSystem"), at("Engine::Ecs::StepPhysicsWorldSystem"));
    EXPECT_LT(at("Engine::Ecs::StepPhysicsWorldSystem"), at("Engine::Ecs::ExportPhysicsWorldSystem"));
    EXPECT_LT(at("Engine::Ecs::ExportPhysicsWorldSystem"), long(names.size()));
    for (const std::string& registered : SystemRegistry::Instance().Names())
        EXPECT_LT(at(registered.c_str()), long(names.size())) << registered;
    World::DestroyDefault();
    EXPECT_FALSE(World::HasDefault());
}

}  // namespace
}  // namespace Engine::Ecs

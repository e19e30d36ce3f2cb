/*
 * Steps the slow-motion controller by hand and compares the global time scale with a curve worked
 * out from the configured delay, length and ease. A test triggers a death or the finish, ends that
 * frame, then moves real time on and reads the scale at chosen moments. The curves are timed in
 * real seconds, so the slowdown does not stretch them. The last test updates an ECS world instead
 * and reads the physics step it used. Both parts share the static
 * PrePhysicsSetDeltaTimeSystem::timeScale, which must be 1 again when a test ends.
 */
#include "game/camera/TimeController.h"

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/ecs/World.h"
#include "engine/ecs/physics/PhysicsSystems.h"
#include "engine/ecs/physics/StepPhysicsWorldSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/TweenManager.h"
#include "game/camera/PostPhysicsResetDeltaTimeSystem.h"
#include "game/camera/PrePhysicsSetDeltaTimeSystem.h"
#include "game/core/ConfigRefs.h"
#include "support/FreshRun.h"

using namespace Brimvale;
using Brimvale::Controllers::PrePhysicsSetDeltaTimeSystem;
using Brimvale::Controllers::TimeController;
using Engine::Time;

namespace {
// A fake clock: frames of 50 ms of real time; the death happens in frame 0.
class SlowMotion : public ::testing::Test {
protected:
    void SetUp() override {
        // Static, so a value left behind by another test would carry over into this one.
        PrePhysicsSetDeltaTimeSystem::timeScale = 1;
        auto& go = scene.CreateObject("Main");
        refs = go.AddComponent<ConfigRefs>();
        refs->RagdollConfig = std::make_shared<Configs::RagdollConfig>();
        auto& r = *refs->RagdollConfig;
        // Death curve: full speed until 0.1 s, a drop to 0.2, then a linear climb back to 1 at 1.1
        // s. During the climb the scale is 0.2 + 0.8 * (t - 0.1).
        r.SlomoDelay = 0.1f;
        r.SlomoTimeScale = 0.2f;
        r.SlomoDuration = 1.0f;
        r.SlomoEase = Engine::Tween::Ease::Linear;
        controller = go.AddComponent<TimeController>();
        // Finish curve: full speed until 0.2 s, down to 0.1 by 0.5 s, held there until 1.5 s, back
        // to 1 by 2.0 s.
        finish.SlomoDelay1 = 0.2f;
        finish.SlomoValue1 = 0.1f;
        finish.SlomoDuration1 = 0.3f;
        finish.SlomoDelay2 = 1.0f;
        finish.SlomoValue2 = 1.0f;
        finish.SlomoDuration2 = 0.5f;
        controller->SetFinishConfig(&finish);
    }
    void TearDown() override { PrePhysicsSetDeltaTimeSystem::timeScale = 1; }
    // The frame in which the controller acts ends with the tween update that does not advance it.
    void EndFrame() { Engine::Tween::TweenManager::Instance().Update(0, 0); }
    // Advances real time to `t` seconds after frame 0.
    void RunTo(double t) {
        // Frames are a whole 50 ms, so `t` should be a multiple of 0.05. The margin keeps rounding
        // in the summed clock from adding one frame too many.
        while (Time::unscaledTime() < t - 1e-6) {
            Time::BeginFrame(0.05f);
            Engine::Tween::TweenManager::Instance().Update(Time::deltaTime(), Time::unscaledDeltaTime());
        }
    }

    // Declared first, so it is built before the scene manager and destroyed after it.
    TestSupport::FreshRun run;
    Engine::SceneManager sm;
    Engine::Scene& scene = sm.CreateScene("Main");
    ConfigRefs* refs = nullptr;
    TimeController* controller = nullptr;
    Configs::FinishConfig finish;
};
}  // namespace

TEST_F(SlowMotion, DeathDipsAndEasesBack) {
    controller->OnEnemyDied();
    EndFrame();
    RunTo(0.05);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);  // full speed during the delay
    RunTo(0.15);
    // 0.05 s into the climb: 0.2 + 0.8 * 0.05.
    EXPECT_NEAR(Time::timeScale(), 0.24f, 1e-4);
    EXPECT_NEAR(PrePhysicsSetDeltaTimeSystem::timeScale, 0.24f, 1e-4);  // the entity physics follows
    RunTo(0.6);
    EXPECT_NEAR(Time::timeScale(), 0.6f, 1e-4);
    RunTo(1.1);
    EXPECT_NEAR(Time::timeScale(), 1.0f, 1e-5);
    EXPECT_FALSE(controller->DeathTweenRunning());
}

TEST_F(SlowMotion, LaterDeathCutsTheEarlierOneOffAfterItsDelay) {
    controller->OnEnemyDied();
    EndFrame();
    RunTo(0.5);
    controller->OnEnemyDied();  // during frame 10
    EndFrame();
    RunTo(0.55);
    EXPECT_NEAR(Time::timeScale(), 0.2f + 0.8f * 0.45f, 1e-4);  // the first still runs
    RunTo(0.65);
    // The first curve alone would stand at 0.64 by now.
    EXPECT_NEAR(Time::timeScale(), 0.24f, 1e-4);  // the second took over at 0.6
    RunTo(1.55);
    // The first curve would have ended at 1.1 s; the second is at 0.96 here and ends at 1.6 s.
    EXPECT_LT(Time::timeScale(), 1.0f);
    RunTo(1.6);
    EXPECT_NEAR(Time::timeScale(), 1.0f, 1e-5);
}

TEST_F(SlowMotion, FinishSequenceLeavesTheEntityPhysicsAlone) {
    controller->StartFinishSequence();
    EndFrame();
    RunTo(0.2);
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
    RunTo(0.5);
    EXPECT_NEAR(Time::timeScale(), 0.1f, 1e-5);
    RunTo(1.5);
    EXPECT_NEAR(Time::timeScale(), 0.1f, 1e-5);
    RunTo(2.0);
    EXPECT_NEAR(Time::timeScale(), 1.0f, 1e-5);
    // A death lowers this scale along with the global one; the finish must change the global one
    // alone.
    EXPECT_FLOAT_EQ(PrePhysicsSetDeltaTimeSystem::timeScale, 1.0f);
    EXPECT_FALSE(controller->FinishSequenceRunning());
}

TEST(EntityPhysicsStep, ScaledAroundThePhysicsAndPutBack) {
    TestSupport::FreshRun run;
    Time::SetFixedDeltaTime(0.02f);
    Engine::Ecs::World world("test");
    Engine::Ecs::AddPhysicsSystems(world);
    world.CreateSystem<Controllers::PostPhysicsResetDeltaTimeSystem>();
    auto* step = world.GetExistingSystem<Engine::Ecs::StepPhysicsWorldSystem>();
    ASSERT_NE(step, nullptr);
    Time::BeginFrame(1 / 60.0f);
    world.Update();
    EXPECT_FLOAT_EQ(step->LastStep(), 0.02f);  // no slow motion: the fixed step
    PrePhysicsSetDeltaTimeSystem::timeScale = 0.25f;
    Time::BeginFrame(1 / 60.0f);
    world.Update();
    // 0.02 * 0.25. The global fixed step, read next, must be back at 0.02 after the update, or the
    // scaling would compound from frame to frame.
    EXPECT_FLOAT_EQ(step->LastStep(), 0.005f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
    PrePhysicsSetDeltaTimeSystem::timeScale = 1;
}

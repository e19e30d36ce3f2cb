/*
 * Exercises a finish area built from JSON: what opens it, what its trigger starts, how its tweens
 * run, and when the level counts as completed. The enemies manager sits in a "Main" scene, while
 * each level is loaded additively beside it, so one manager can signal several levels in turn.
 * Tests raise AllEnemiesDied or call the trigger handler directly, then step fixed frames and
 * compare object states, signal counters and captured trace events. A second fixture adds a
 * virtual camera, its controller and a player view, to follow the two-stage camera sequence that
 * the trigger starts.
 */
#include "game/finish/FinishView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/physics/Collider.h"
#include "engine/render/VirtualCamera.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneDataError.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TweenManager.h"
#include "game/camera/CameraController.h"
#include "game/core/ConfigRefs.h"
#include "game/enemies/EnemiesManager.h"
#include "game/level/PlatformView.h"
#include "game/session/LevelScenesBridge.h"
#include "game/session/RuntimeGameState.h"
#include "support/TestPlayer.h"

using Brimvale::FinishView;
using Engine::Vector3;

namespace {

constexpr float Dt = 1.0f / 60.0f;

// Counts the starts on top of the base behaviour, so a test can tell one start of the finish run
// from two.
class CountingController : public TestSupport::TestPlayerController {
public:
    void StartFinishScene() override {
        TestPlayerController::StartFinishScene();
        ++starts;
    }
    int starts = 0;
};

// A finish area as the level scenes author it, at (0, 0, 20): pad and glow hidden, the landing
// platform hidden 15 ahead, the trigger disabled. The pad slides in after 0.5 s over 1 s, the
// platform after 0.25 s over 0.5 s, both linearly.
nlohmann::json FinishArea(const nlohmann::json& overrides = nlohmann::json::object()) {
    // The references are ids of objects declared below, and "#finish" is the object that carries
    // this component itself.
    nlohmann::json view = {{"type", "Brimvale::FinishView"}, {"_jumppadTweenDelay", 0.5},
                           {"_jumppadTweenDuration", 1.0},   {"_jumppadTweenEase", "Linear"},
                           {"_landingTweenDelay", 0.25},     {"_landingTweenDuration", 0.5},
                           {"_landingTweenEase", "Linear"},  {"_glowFx", "#glow"},
                           {"_spawnFx", "#spawn"},           {"_jumppad", "#pad"},
                           {"_landingPlatform", "#landing"}, {"_collider", "#finish"},
                           {"_jumpPoint", "#jump"},          {"_landingPoint", "#landing-point"}};
    // Replaces whole top-level keys only, so a test can spoil one field while all the others stay
    // valid.
    view.update(overrides);
    // The platform's position is local to the finish object: 15 here with the parent at 20 puts it
    // at world z 35. The landing point is its child and therefore slides along with it.
    nlohmann::json landing = {
        {"id", "landing"},
        {"name", "Landing"},
        {"active", false},
        {"position", {0, 0, 15}},
        {"components",
         {{{"type", "Engine::Render::MeshRenderer"},
           {"enabled", false},
           {"mesh", "box 8x0.6x8 offset 0,-0.3,0"}},
          {{"type", "Engine::Physics::BoxCollider"}},
          {{"type", "Brimvale::Level::PlatformView"},
           {"_meshFilter", "#landing"},
           {"_collider", "#landing"},
           {"_ecsCollider", "#landing-ecs"}}}},
        {"children",
         {{{"id", "landing-ecs"},
           {"name", "Entity Collider"},
           {"active", false},
           {"layer", 31},
           {"components",
            {{{"type", "Engine::Physics::BoxCollider"}}, {{"type", "Engine::Ecs::EntityStaticBox"}}}}},
          {{"id", "landing-point"}, {"name", "Landing Point"}}}}};
    return {{"objects",
             {{{"id", "finish"},
               {"name", "Finish"},
               {"position", {0, 0, 20}},
               {"components",
                {{{"type", "Engine::Physics::BoxCollider"}, {"isTrigger", true}, {"enabled", false}}, view}},
               {"children",
                {{{"id", "pad"}, {"name", "Pad"}, {"active", false}, {"position", {0, 0, 2}}},
                 {{"id", "glow"}, {"name", "Glow"}, {"active", false}},
                 {{"id", "spawn"}, {"name", "Spawn"}, {"active", false}},
                 {{"id", "jump"}, {"name", "Jump Point"}, {"position", {0, 0, 6}}},
                 landing}}}}}};
}

class FinishAreaTest : public ::testing::Test {
protected:
    // Capturing starts before any scene exists, so events traced while a level loads are collected
    // too.
    void SetUp() override {
        Engine::Trace::Capture(true);
        Engine::GameObject& managers = runtime.Scenes().CreateScene("Main").CreateObject("Managers");
        enemies = managers.AddComponent<Brimvale::Enemies::EnemiesManager>();
    }
    // The scenes go first, while the player controller and the other members that components point
    // to still exist.
    void TearDown() override {
        runtime.Scenes().UnloadAll();
        Engine::Trace::Capture(false);
    }
    // Loads one level and wires it to the fixture. A SceneDataError leaves this method before any
    // wiring is done, which the bad-settings test relies on. The fatal assertion ends only this
    // method, not the test that called it.
    void Load(int levelNumber, const nlohmann::json& overrides = nlohmann::json::object()) {
        level = &runtime.Scenes().LoadSceneFromData("Level", FinishArea(overrides), "scenes/Level.json",
                                                    Engine::LoadSceneMode::Additive);
        finish = level->FindObjectOfType<FinishView>();
        ASSERT_NE(finish, nullptr);
        // The number is captured by value because the source is kept by the view and may be asked
        // after this call has returned.
        finish->SetLevelNumberSource([levelNumber] { return levelNumber; });
        finish->SetPlayerController(&player);
        // The run state the level's container hands the finish area.
        auto& state = runtime.Containers().Project().Resolve<Brimvale::RuntimeGameState>();
        // Assigning drops the subscription of an earlier Load, so a second level in the same test
        // doesn't count each win screen twice.
        due =
            std::make_unique<Engine::Subscription>(state.OnWinScreenDue.Subscribe([this] { ++winScreens; }));
        completed = std::make_unique<Engine::Subscription>(
            finish->OnLevelCompleted.Subscribe([this] { ++completions; }));
    }
    // Steps whole frames until the time is covered. The small margin absorbs the rounding of the
    // summed steps: 0.2 s gives 12 frames, not a 13th from a sum that lands just under 0.2.
    void Run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += Dt) {
            runtime.Frame(Dt);
            for (auto& e : Engine::Trace::TakeCaptured()) events.push_back(e);
        }
    }
    // Signals raised by a test between frames trace outside Run, so whatever is pending is
    // gathered before counting. The count covers everything since the fixture began or since
    // events was last cleared.
    int Count(const std::string& event) {
        for (auto& e : Engine::Trace::TakeCaptured()) events.push_back(e);
        int n = 0;
        for (auto& e : events) n += e["event"] == event;
        return n;
    }
    // The path is relative to the finish object and must exist, since the result is dereferenced
    // unchecked. Inactive parts are looked up this way too.
    Engine::GameObject& Part(const std::string& path) { return *level->Find("Finish/" + path); }
    Engine::Physics::Collider& Trigger() {
        return *finish->gameObject().GetComponent<Engine::Physics::Collider>();
    }

    // Declared first and so destroyed last: the win-screen subscription below is released while
    // the run state in the project container still exists.
    Engine::Runtime runtime;
    Brimvale::Enemies::EnemiesManager* enemies = nullptr;
    Engine::Scene* level = nullptr;
    FinishView* finish = nullptr;
    CountingController player;
    std::unique_ptr<Engine::Subscription> due, completed;
    int winScreens = 0, completions = 0;
    std::vector<nlohmann::json> events;
};

}  // namespace

// Runs five levels through one fixture, with 0 counting as even. The states are checked right
// after the signal, without a frame between, so opening or completing has to happen inside the
// signal itself.
TEST_F(FinishAreaTest, OddLevelsOpenTheAreaEvenLevelsCompleteAtOnce) {
    for (int number : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(number);
        Load(number);
        const bool odd = number % 2 == 1;
        enemies->AllEnemiesDied.Raise();
        EXPECT_EQ(Part("Pad").ActiveSelf(), odd);
        EXPECT_EQ(Part("Glow").ActiveSelf(), odd);
        EXPECT_EQ(Part("Landing").ActiveSelf(), odd);
        EXPECT_EQ(Trigger().Enabled(), odd);
        EXPECT_EQ(completions, odd ? 0 : 1) << "the fireworks start as the last enemy dies";
        // The two runs bracket the 2 s delay: 117 frames reach 1.95 s with no win screen yet, and
        // 6 more reach 2.05 s.
        Run(1.95f);
        EXPECT_EQ(winScreens, 0);
        Run(0.1f);
        EXPECT_EQ(winScreens, odd ? 0 : 1) << "the win screen comes 2 s after the completion";
        EXPECT_EQ(Count("level_won"), odd ? 0 : 1);
        runtime.Scenes().UnloadSceneAsync("Level");
        // Gives the unload a frame before the next level of the same name is loaded. The events
        // and counters are cleared afterwards, so nothing of this level reaches the next number's
        // expectations.
        Run(Dt);
        events.clear();
        winScreens = completions = 0;
    }
}

// The platform must be initialized by loading alone, although its object is still inactive and
// AllEnemiesDied has not been raised.
TEST_F(FinishAreaTest, TheLandingPlatformIsBookedBeforeTheAreaOpens) {
    Load(1);
    auto* platform = Part("Landing").GetComponent<Brimvale::Level::PlatformView>();
    EXPECT_TRUE(platform->IsInitialized());
    EXPECT_FALSE(Part("Landing").ActiveSelf());
}

TEST_F(FinishAreaTest, OpeningPlacesPadAndPlatformOutAtOnceAndSlidesThemInAfterTheirDelays) {
    Load(1);
    enemies->AllEnemiesDied.Raise();
    Engine::Transform& pad = Part("Pad").transform();
    Engine::Transform& landing = Part("Landing").transform();
    // No frame has run yet, so the start positions must be set by the opening itself and not when
    // each delay ends. Otherwise the parts would show at their final places first and then jump
    // away.
    EXPECT_FLOAT_EQ(pad.LocalPosition().z, FinishView::JumppadStartZ);
    EXPECT_FLOAT_EQ(landing.LocalPosition().z, 15 + FinishView::LandingStartOffsetZ);
    Run(0.2f);  // both still wait out their delays
    EXPECT_FLOAT_EQ(pad.LocalPosition().z, FinishView::JumppadStartZ);
    EXPECT_FLOAT_EQ(landing.LocalPosition().z, 15 + FinishView::LandingStartOffsetZ);
    // This makes 1.0 s in all. The platform ended at 0.25 + 0.5 = 0.75 s, and the pad is (1.0 -
    // 0.5) / 1.0 = half way from its start to z 2. The tolerance allows for a frame of difference.
    Run(0.8f);  // the platform has arrived, the pad is half way
    EXPECT_FLOAT_EQ(landing.LocalPosition().z, 15);
    EXPECT_FALSE(finish->LandingTween());
    EXPECT_NEAR(pad.LocalPosition().z, (FinishView::JumppadStartZ + 2) / 2, 0.2f);
    // At 1.6 s the pad is past its end at 0.5 + 1.0 = 1.5 s, and its handle tests false once the
    // slide is over.
    Run(0.6f);
    EXPECT_FLOAT_EQ(pad.LocalPosition().z, 2);
    EXPECT_FALSE(finish->JumppadTween());
}

TEST_F(FinishAreaTest, OnlyTheFirstContactStartsTheRunAndLaterDeathsChangeNothing) {
    Load(3);
    enemies->AllEnemiesDied.Raise();
    // The handler is called directly, so no physics contact is needed and the platform's own
    // collider can serve as the touching body.
    Engine::Physics::Collider& body = *Part("Landing").GetComponent<Engine::Physics::Collider>();
    finish->OnTriggerEnter(body);
    EXPECT_TRUE(finish->IsFinishSceneStarted());
    EXPECT_EQ(player.starts, 1);
    EXPECT_TRUE(Part("Spawn").ActiveSelf());
    EXPECT_FALSE(Part("Glow").ActiveSelf());
    finish->OnTriggerEnter(body);
    enemies->AllEnemiesDied.Raise();  // the finish area's own enemies
    // Longer than the 2 s between completion and win screen, so a completion wrongly caused by the
    // second death signal would show up in both counters.
    Run(2.5f);
    EXPECT_EQ(player.starts, 1);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(winScreens, 0);
    // The finish machine completes the level: once, whoever asks again.
    finish->CompleteLevel();
    finish->CompleteLevel();
    // Passes the 2 s delay once. Had the second call started a timer of its own, the win screen
    // would be counted twice.
    Run(2.05f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(winScreens, 1);
    EXPECT_EQ(Count("level_won"), 1);
}

TEST_F(FinishAreaTest, EnemiesDyingBeforeTheRunDoNotOpenTheAreaTwice) {
    Load(1);
    enemies->AllEnemiesDied.Raise();
    // The pad's delay of 0.5 s is over and 0.3 s of its 1 s slide have passed, so it has clearly
    // left its start position.
    Run(0.8f);  // the pad is on its way
    enemies->AllEnemiesDied.Raise();
    EXPECT_EQ(Count("finish_opened"), 1);
    // Checked without another frame: opening puts the pad at its start position immediately, so a
    // second opening would be visible here.
    EXPECT_NE(Part("Pad").transform().LocalPosition().z, FinishView::JumppadStartZ)
        << "the pad's slide does not start over";
}

TEST_F(FinishAreaTest, UnloadingTheLevelStopsTheSlidesAndTheWinScreenTimer) {
    Load(1);
    enemies->AllEnemiesDied.Raise();
    Run(0.1f);
    // A copy of the handle is kept because the view is destroyed with its level, and the slide's
    // state is asked for afterwards.
    Engine::Tween::Handle pad = finish->JumppadTween();
    finish->CompleteLevel();
    runtime.Scenes().UnloadSceneAsync("Level");
    // Outlasts both the slide, due to end at 1.5 s, and the 2 s win-screen delay. The run state
    // belongs to the project container, so the counter would still hear a late signal.
    Run(3);
    EXPECT_FALSE(pad.IsActive());
    EXPECT_EQ(winScreens, 0);
}

// Each case breaks a single field, and the error must carry both that field's name and the scene's
// path. The pad reference names an object that exists but has no PlatformView, so finding the id
// is not enough.
TEST_F(FinishAreaTest, BadSettingsNameTheField) {
    struct Case {
        nlohmann::json overrides;
        std::string field;
    } cases[] = {
        {{{"_jumppadTweenDuration", -1}}, "_jumppadTweenDuration"},
        {{{"_landingTweenEase", "Wobbly"}}, "_landingTweenEase"},
        {{{"_landingPlatform", "#pad"}}, "_landingPlatform"},
        {{{"_collider", "#landing"}}, "_collider"},
    };
    for (const auto& c : cases) {
        try {
            Load(1, c.overrides);
            // Reached only if loading did not throw. It is a non-fatal failure, so the remaining
            // cases still run.
            ADD_FAILURE() << c.field << " was accepted";
        } catch (const Engine::SceneDataError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(c.field), std::string::npos) << what;
            EXPECT_NE(what.find("scenes/Level.json"), std::string::npos) << what;
        }
    }
}

namespace {
// The main scene's follow camera under the camera controller, with a player in the bridge.
class FinishCamera : public FinishAreaTest {
protected:
    void SetUp() override {
        // The base creates the "Main" scene that is looked up next, so it has to run first.
        FinishAreaTest::SetUp();
        Engine::Scene& main = *runtime.Scenes().GetSceneByName("Main");
        auto* refs = main.CreateObject("Config").AddComponent<Brimvale::ConfigRefs>();
        refs->CameraConfig = std::make_shared<Brimvale::Configs::CameraConfig>();
        // The config stays owned by the ConfigRefs component. This raw pointer lets a test fill in
        // the values after the set-up, before the sequence is started.
        cfg = refs->CameraConfig.get();
        auto& rig = main.CreateObject("Virtual Camera");
        rig.transform().SetRotation(Engine::Math::Euler(50, 0, 0));
        auto* vcam = rig.AddComponent<Engine::Render::VirtualCamera>();
        // Starting values for the sequence: z 2 and distance 10 are what the tween moves away
        // from, and y 1 is the part it must leave alone.
        vcam->Framing.TrackedObjectOffset = {0.5f, 1, 2};
        vcam->Framing.CameraDistance = 10;
        camera =
            main.CreateObject("Camera Controller").AddComponent<Brimvale::Controllers::CameraController>();
        camera->SetVirtualCamera(vcam);
        camera->SetBridge(&bridge);
        // Called by hand because no frame has run yet that could start the component.
        camera->Start();
        body = std::make_unique<TestSupport::TestPlayerView>(main.CreateObject("Player"));
        bridge.PlayerController = &player;
        bridge.PlayerView = body.get();
        // Comes after the bridge has its controller and view, so that the camera controller finds
        // a player when told that a level is loaded.
        camera->OnLevelLoaded();
    }
    Brimvale::Configs::CameraConfig* cfg = nullptr;
    Brimvale::Controllers::CameraController* camera = nullptr;
    // Holds plain pointers to the player and the body. The camera controller points to the bridge
    // in turn, and is gone by the time these members are destroyed because TearDown unloads the
    // scenes.
    Brimvale::LevelScenesBridge bridge;
    std::unique_ptr<TestSupport::TestPlayerView> body;
};
}  // namespace

TEST_F(FinishCamera, TheSecondStageStartsAtItsAbsoluteTimeWhileTheFirstStillRuns) {
    cfg->FinishAngle = {30, 150, 0};
    cfg->FinishDistance = 20;
    cfg->FinishZOffset = 4;
    cfg->FinishTweenDuration = 1;
    cfg->FinishEase = Engine::Tween::Ease::Linear;
    // Measured from the start of the sequence, not from the end of the first stage: stage one
    // covers 0 to 1 s and stage two 0.5 to 1.5 s.
    cfg->DelayAfterTween1 = 0.5f;
    cfg->FinishAngle2 = {60, 180, 0};
    cfg->FinishDistance2 = 4;
    cfg->FinishZOffset2 = 8;
    cfg->FinishTweenDuration2 = 1;
    cfg->FinishEase2 = Engine::Tween::Ease::Linear;
    Load(1);
    enemies->AllEnemiesDied.Raise();
    finish->OnTriggerEnter(Trigger());
    player.finish = true;  // the camera controller leaves the distance to the sequence
    // 0.5 + 1 = 1.5 s. Stages played one after the other with a pause between would take 2.5 s.
    EXPECT_DOUBLE_EQ(finish->CameraSequence().Duration(), 1.5);
    Run(0.5f);
    const float atSecondStage = camera->GetCameraDistance();
    // Half way through the first stage: 10 + (20 - 10) * 0.5 = 15.
    EXPECT_NEAR(atSecondStage, 15, 0.3f);
    Run(0.25f);
    // At 0.75 s the first stage alone would still be moving out towards 20, so a smaller distance
    // shows that the second stage, heading for 4, has taken over.
    EXPECT_LT(camera->GetCameraDistance(), atSecondStage) << "the second stage has turned the distance round";
    // Brings the total to 1.65 s, past the end at 1.5 s, so the second stage's targets must be
    // reached.
    Run(0.9f);
    EXPECT_FALSE(finish->CameraSequence());
    EXPECT_NEAR(camera->GetCameraDistance(), 4, 1e-3f);
    EXPECT_NEAR(camera->Zoffset().z, 8, 1e-3f);
    EXPECT_FLOAT_EQ(camera->Zoffset().y, 1) << "only Z moves";
    const Engine::Quaternion expected = Engine::Math::Euler(60, 180, 0);
    // A quaternion and its negation describe the same rotation, so the dot product may come out as
    // 1 or -1.
    EXPECT_NEAR(std::abs(glm::dot(camera->GetCameraRotation(), expected)), 1, 1e-4f);
}

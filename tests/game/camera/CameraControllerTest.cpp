/*
 * Drives CameraController by hand and reads the result from the virtual camera's framing. The
 * fixture sets round numbers in the config and puts a test player behind the bridge; Run then
 * advances the clock and calls Step for each frame, so no runtime is needed. Distance, screen lean
 * and wave offset are tested apart, followed by the finish run, which takes over the distance, and
 * the level load, which resets the set-up. The last tests use the whole game and scene data to
 * check the wiring and the errors for bad fields.
 */
#include "game/camera/CameraController.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraRig.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneDataError.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/services/PreferenceStore.h"
#include "game/core/ConfigRefs.h"
#include "game/flow/GameRun.h"
#include "game/session/IPlayerView.h"
#include "game/session/LevelScenesBridge.h"
#include "support/FreshRun.h"
#include "support/TestPlayer.h"

using Brimvale::Controllers::CameraController;
using Brimvale::Controllers::ECameraDistance;
using Engine::Time;
using Engine::Vector3;

namespace {
// The main scene's camera set-up with a level's player behind the bridge. Idle distance 10,
// running 15, after a slash 20 for 1 s of game time, super jump 30 from 0.5 s to 2.5 s.
class FollowCamera : public ::testing::Test {
protected:
    // The config is in place before the controller is added, and the camera, bridge and timing are
    // set before Start. No runtime runs here, so Start has to be called explicitly.
    void SetUp() override {
        auto& main = scene.CreateObject("Main");
        auto* refs = main.AddComponent<Brimvale::ConfigRefs>();
        refs->CameraConfig = std::make_shared<Brimvale::Configs::CameraConfig>();
        // A borrowed pointer into the config that ConfigRefs shares; it is valid while the scene
        // is loaded.
        cfg = refs->CameraConfig.get();
        cfg->Distance = 10;
        // A factor, not an amount: 10 * 1.5 gives the running distance of 15.
        cfg->DistanceIncreaseWhenRunning = 1.5f;
        cfg->DistanceWave = 20;
        cfg->DistanceWaveTime = 1;
        cfg->ScreenX = {0.4f, 0.6f};
        cfg->ScreenY = {0.3f, 0.7f};
        cfg->ScreenXY_SmoothTime = 0.05f;
        // Multiplies the waves' average reach, so an average of 1/3 gives an offset of 1. The
        // offset then returns at 2 units per second of real time.
        cfg->WaveOffsetMul = 3;
        cfg->WaveOffsetReturnSpeed = 2;
        auto& rig = scene.CreateObject("Virtual Camera");
        rig.transform().SetRotation(Engine::Math::Euler(50, 0, 0));
        vcam = rig.AddComponent<Engine::Render::VirtualCamera>();
        vcam->Framing.TrackedObjectOffset = {0, 1, 2};
        vcam->Framing.CameraDistance = 12;
        controller = main.AddComponent<CameraController>();
        controller->SetVirtualCamera(vcam);
        controller->SetBridge(&bridge);
        controller->SetSuperJumpTiming(30, 1, 0.5f);
        controller->Start();
        LoadLevel();
    }
    void TearDown() override { sm.UnloadAll(); }
    // A new level scene's player behind the bridge, announced as a level load.
    void LoadLevel() {
        // Replaces and destroys the previous player and view, so a test that still needs them must
        // move them out first. The bridge has to point at the new ones before the controller is
        // told about the load.
        player = std::make_unique<TestSupport::TestPlayerController>();
        view = std::make_unique<TestSupport::TestPlayerView>(scene.CreateObject("Player"));
        bridge.PlayerController = player.get();
        bridge.PlayerView = view.get();
        controller->OnLevelLoaded();
    }
    // Runs real time forward in frames of dt with that joystick input and waves' average reach.
    void Run(float seconds, Vector3 joystick = Vector3{0}, float averageX = 0, float dt = 0.02f) {
        // The margin absorbs rounding in the summed float, so 0.1 s in steps of 0.02 stays at 5
        // frames. The clock moves before Step, which then works with the new frame's time.
        for (float t = 0; t < seconds - 1e-4f; t += dt) {
            Time::BeginFrame(dt);
            controller->Step(joystick, averageX);
        }
    }
    float Distance() const { return vcam->Framing.CameraDistance; }

    TestSupport::FreshRun run;
    Engine::SceneManager sm;
    Engine::Scene& scene = sm.CreateScene("Main");
    Brimvale::Configs::CameraConfig* cfg = nullptr;
    Engine::Render::VirtualCamera* vcam = nullptr;
    CameraController* controller = nullptr;
    Brimvale::LevelScenesBridge bridge;
    std::unique_ptr<TestSupport::TestPlayerController> player;
    std::unique_ptr<TestSupport::TestPlayerView> view;
};
}  // namespace

TEST_F(FollowCamera, ScreenXLeansTowardTheLastSteeringAndScreenYStaysAtItsMidpoint) {
    // The rows build on each other and cannot be reordered. The target is the midpoint 0.5 plus
    // the steering times half the range, 0.1: full right gives 0.6, -0.1 gives 0.49 and full left
    // 0.4. A weaker push the same way, or none, keeps the last target.
    struct Case {
        float joystickX, screenX;
        const char* what;
    } cases[] = {
        {1.0f, 0.6f, "full right"},
        {0.0f, 0.6f, "released: the lean holds"},
        {0.5f, 0.6f, "less far the same way: the peak holds"},
        {-0.1f, 0.49f, "slightly left: retargets"},
        {0.0f, 0.49f, "released again"},
        {-1.0f, 0.4f, "full left"},
    };
    for (const Case& c : cases) {
        // The ground-plane joystick's depth runs along Z; its Y is always 0.
        Run(1.0f, Vector3(c.joystickX, 0, 1));
        // One second is 20 times the 0.05 s smoothing time, so the lean has settled by now.
        EXPECT_NEAR(vcam->Framing.ScreenX, c.screenX, 1e-3) << c.what;
        EXPECT_FLOAT_EQ(vcam->Framing.ScreenY, 0.5f) << c.what;
    }
}

TEST_F(FollowCamera, SlashWidensForItsGameTimeThenRunOrIdleDistance) {
    Run(0.1f);
    EXPECT_FLOAT_EQ(Distance(), 10);
    player->IsRunning = true;
    Run(0.1f);
    EXPECT_FLOAT_EQ(Distance(), 15);
    Time::SetTimeScale(0.5f);
    player->OnWave.Raise();
    Run(1.9f);  // 0.95 s of game time
    EXPECT_FLOAT_EQ(Distance(), 20);
    // Adds 0.1 s of game time at half speed, which makes 1.05 s and ends the slash's second.
    Run(0.2f);
    EXPECT_FLOAT_EQ(Distance(), 15);
    player->IsRunning = false;
    // A single frame is enough, because the distance switches at once without smoothing.
    Run(0.02f);
    EXPECT_FLOAT_EQ(Distance(), 10);
}

// The waits add up to 0.4, 0.6, 1.0, 2.0, 2.4 and 2.6 s after the jump, on either side of the
// window from 0.5 to 2.5 s.
TEST_F(FollowCamera, SuperJumpWindowOverridesTheSlashDistance) {
    player->OnSuperPowerJump.Raise();
    Run(0.4f);
    EXPECT_FLOAT_EQ(Distance(), 10) << "the ordinary rule before the window";
    Run(0.2f);
    EXPECT_FLOAT_EQ(Distance(), 30);
    Run(0.4f);
    player->OnWave.Raise();  // 1.0 s: a slash during the window
    Run(1.0f);
    EXPECT_FLOAT_EQ(Distance(), 30) << "the window wins over the slash";
    Run(0.4f);
    EXPECT_FLOAT_EQ(Distance(), 30);
    // Raised inside the window but lasting until 3.4 s, so its distance shows as soon as the
    // window closes.
    player->OnWave.Raise();  // 2.4 s
    Run(0.2f);
    EXPECT_FLOAT_EQ(Distance(), 20) << "after the window the slash's distance applies";
}

TEST_F(FollowCamera, WaveOffsetJumpsOutwardAndDriftsBackOnRealTime) {
    Time::SetTimeScale(0.25f);  // the drift keeps its pace in slow motion
    Run(0.1f, Vector3{0}, 1.0f / 3);
    EXPECT_NEAR(controller->OffsetX(), 1, 1e-5);
    Run(0.1f, Vector3{0}, 1.0f);
    EXPECT_NEAR(controller->OffsetX(), 3, 1e-5) << "a wider wave takes over at once";
    // Half a second of real time at 2 units per second takes 3 to 2. On game time, at a quarter of
    // the speed, it would still be 2.75.
    Run(0.5f);
    EXPECT_NEAR(controller->OffsetX(), 2, 1e-4);
    // The drift goes on to 1.8 (0.1 s * 2), and the wave's offset of 1 is smaller, so it is
    // ignored.
    Run(0.1f, Vector3{0}, 1.0f / 3);
    EXPECT_NEAR(controller->OffsetX(), 1.8f, 1e-4) << "a narrower wave on the same side does not";
    Run(0.02f, Vector3{0}, -0.5f / 3);
    EXPECT_NEAR(controller->OffsetX(), -0.5f, 1e-5) << "the other side takes over at once";
    EXPECT_FLOAT_EQ(vcam->Framing.TrackedObjectOffset.x, controller->OffsetX());
    // Enough to drift 0.8, more than the 0.5 left, which shows that the offset stops at 0 and does
    // not cross to the other side.
    Run(0.4f);
    EXPECT_FLOAT_EQ(controller->OffsetX(), 0) << "stops at 0";
    // The authored Y and Z stay as they were; the waves move X alone.
    EXPECT_FLOAT_EQ(vcam->Framing.TrackedObjectOffset.y, 1);
    EXPECT_FLOAT_EQ(vcam->Framing.TrackedObjectOffset.z, 2);
}

TEST_F(FollowCamera, FinishRunOwnsTheDistanceButTheOffsetStillFollowsTheWaves) {
    player->finish = true;
    player->IsRunning = true;
    // Running and the slash would ask for 15 or 20, yet the distance set here must hold while
    // finish is true.
    controller->SetCameraDistance(42);
    player->OnWave.Raise();
    Run(0.1f, Vector3{0}, 1.0f);
    EXPECT_FLOAT_EQ(Distance(), 42);
    EXPECT_FLOAT_EQ(vcam->Framing.TrackedObjectOffset.x, 3);
}

TEST_F(FollowCamera, LevelLoadSnapsToTheNewPlayerWithTheAuthoredSetUp) {
    const Engine::Quaternion authored = controller->GetCameraRotation();
    TestSupport::TestPlayerController* oldPlayer = player.get();
    // Moved out so that LoadLevel does not destroy it; the old player is kept in the same way
    // further down, because its signal is raised after the load.
    auto oldView = std::move(view);
    Run(1.0f, Vector3(1, 0, 0), 1.0f);
    controller->NoScreenOffsets();
    Run(0.5f, Vector3(-1, 0, 0));
    EXPECT_NEAR(vcam->Framing.ScreenX, 0.6f, 1e-3) << "the finish run freezes the lean";
    // This and the next two steps disturb the rotation, offset and state flag on purpose, so the
    // values checked after the load must come from the load itself.
    controller->SetCameraRotation(Engine::Math::Euler(20, 150, 0));
    controller->Zoffset() = {7, 7, 7};
    vcam->PreviousStateIsValid = true;

    auto keep = std::move(player);
    LoadLevel();
    EXPECT_EQ(vcam->Follow(), &view->Transform());
    EXPECT_FALSE(vcam->PreviousStateIsValid);
    EXPECT_EQ(vcam->Framing.TrackedObjectOffset, Vector3(0, 1, 2));
    EXPECT_FLOAT_EQ(Distance(), 12);
    // A quaternion and its negative describe the same rotation, so the dot product may be 1 or -1.
    EXPECT_NEAR(std::abs(glm::dot(controller->GetCameraRotation(), authored)), 1, 1e-6);
    EXPECT_FLOAT_EQ(vcam->Framing.ScreenX, 0.5f);
    EXPECT_FLOAT_EQ(vcam->Framing.ScreenY, 0.5f);

    oldPlayer->OnWave.Raise();  // the closed level's slashes are no longer heard
    Run(0.5f, Vector3(-1, 0, 0));
    // Had the old slash been heard, the distance would still be 20 here, half a second into its
    // one second.
    EXPECT_FLOAT_EQ(Distance(), 10);
    EXPECT_LT(vcam->Framing.ScreenX, 0.41f) << "steering moves the framing again";
}

TEST_F(FollowCamera, WithoutAPlayerTheDistanceIsLeftAlone) {
    // With a player the idle rule would set 10 in the first frame, so 7 surviving shows that the
    // distance is skipped.
    bridge.PlayerController = nullptr;
    controller->SetCameraDistance(7);
    Run(0.1f);
    EXPECT_FLOAT_EQ(Distance(), 7);
}

TEST(CameraDistance, UnknownKindIsOutOfRange) {
    Engine::SceneManager sm;
    auto& go = sm.CreateScene("Main").CreateObject("Main");
    auto* refs = go.AddComponent<Brimvale::ConfigRefs>();
    refs->CameraConfig = std::make_shared<Brimvale::Configs::CameraConfig>();
    auto* controller = go.AddComponent<CameraController>();
    // The cast makes a kind that GetDistance must refuse by throwing instead of answering with
    // some distance.
    EXPECT_THROW(controller->GetDistance(static_cast<ECameraDistance>(4)), std::out_of_range);
    sm.UnloadAll();
}

TEST(FollowCameraInGame, EachLevelLoadFramesThatLevelsCharacter) {
    TestSupport::GameRun run;
    // The saved level has to be in the store before the first frames run, since they open the
    // level.
    TestSupport::GameRun::Save(run.PrefsPath(), R"({"version": 1, "values": {"TmpLevel": 1}})");
    Engine::Services::PreferenceStore::Open(run.PrefsPath());
    run.Frames(3);
    auto& bridge = run.Runtime().Containers().Project().Resolve<Brimvale::LevelScenesBridge>();
    Engine::Render::VirtualCamera* live = Engine::Render::CameraRig::LiveCamera();
    ASSERT_NE(live, nullptr);
    ASSERT_NE(bridge.PlayerView, nullptr);
    EXPECT_EQ(live->Follow(), &bridge.PlayerView->Transform());
    run.Frames(30);
    // The main camera looks at the character from the authored angle, framed at the screen's midpoints.
    const Vector3 toPlayer =
        bridge.PlayerView->Position() - Engine::Render::Camera::Main()->transform().Position();
    const Vector3 forward = Engine::Render::Camera::Main()->transform().Rotation() * Vector3(0, 0, 1);
    // A dot product above 0.97 means the character is within about 14 degrees of the view
    // direction.
    EXPECT_GT(glm::dot(glm::normalize(toPlayer), forward), 0.97f);

    run.PressKey("N");  // the next level, as the game opens it from a frame's update
    run.Frames(90);
    // Two loads, the first level and this one, prove that the key press did open a level before
    // the new view is compared.
    ASSERT_EQ(run.Events("level_loaded").size(), 2u);
    ASSERT_NE(bridge.PlayerView, nullptr);
    EXPECT_EQ(live->Follow(), &bridge.PlayerView->Transform()) << "the next level's character";
}

TEST(CameraControllerSettings, BadValuesNameTheirField) {
    // A complete, valid component; each case replaces a single field, so an error can be traced to
    // that field.
    const char* base = R"({"type": "Brimvale::Controllers::CameraController", "_cameraDistanceSuperJump": 25,
        "_cameraDistanceNormalDelay": 1, "_cameraDistanceSuperJumpDelay": 0.4, "_virtualCamera": "#cam"})";
    // "#plain" points at an object that exists but has no virtual camera, which is a different
    // fault from the null reference above it.
    struct Case {
        const char* field;
        nlohmann::json value;
    } cases[] = {
        {"_virtualCamera", nullptr},
        {"_virtualCamera", "#plain"},
        {"_cameraDistanceSuperJump", 0},
        {"_cameraDistanceSuperJumpDelay", -0.1},
        {"_cameraDistanceNormalDelay", "long"},
    };
    for (const Case& c : cases) {
        nlohmann::json component = nlohmann::json::parse(base);
        component[c.field] = c.value;
        nlohmann::json data = {
            {"objects",
             {{{"id", "cam"}, {"name", "Cam"}, {"components", {{{"type", "Engine::Render::VirtualCamera"}}}}},
              {{"id", "plain"}, {"name", "Plain"}},
              {{"name", "Controller"}, {"components", {component}}}}}};
        Engine::SceneManager sm;
        try {
            sm.LoadSceneFromData("Main", data, "scenes/Main.json");
            ADD_FAILURE() << "loaded with " << c.field << " = " << c.value;
        } catch (const Engine::SceneDataError& e) {
            // Looks for the field name in the error, so a load rejected for some other reason does
            // not count as a pass.
            EXPECT_NE(std::string(e.what()).find("field '" + std::string(c.field) + "'"), std::string::npos)
                << e.what();
        }
        sm.UnloadAll();
    }
}

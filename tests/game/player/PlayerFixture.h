// A player controller and its two state machines over a recording view, with a waves manager and
// the configuration in a scene, and a joystick the test sets by hand.
#pragma once

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/rx/Scheduler.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "game/core/ConfigRefs.h"
#include "game/player/FinishFsm.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerFsm.h"
#include "game/session/IPlayerView.h"
#include "game/session/RuntimeGameState.h"
#include "game/waves/WavesManager.h"
#include "support/FreshRun.h"

namespace PlayerTests {

using Engine::Vector3;

// Records what the state machines ask of the body; the model faces +Z until turned.
class RecordingView : public Brimvale::Player::IPlayerView {
public:
    // The view keeps a reference and reads the transform on each call, so the transform must
    // outlive the view and a moved body shows its new place at once.
    explicit RecordingView(Engine::Transform& t) : _transform(t) {}
    Vector3 Position() const override { return _transform.Position(); }
    Vector3 RigidPosition() const override { return _transform.Position(); }
    Engine::Transform& Transform() const override { return _transform; }
    Vector3 Velocity() const override { return velocity; }
    Vector3 ModelForward() const override { return forward; }
    void SetVelocity(Vector3 v) override { velocity = v; }
    // The direction must not be zero: glm::normalize divides by the length, so a zero vector would
    // leave NaN in forward. {0, 0, -2} is stored as {0, 0, -1}. The counter goes up per call, so a
    // repeated direction still counts as a turn.
    void SetLookDir(Vector3 dir) override {
        forward = glm::normalize(dir);
        ++turns;
    }
    void SetChargeFx(bool isVisible) override { chargeFx.push_back(isVisible); }
    void AttackFX() override {}
    // The name is copied into a std::string, so the record stays valid after the caller's view of
    // it is gone. Order is kept, which lets tests read the latest request with played.back().
    void Play(std::string_view animation) override { played.emplace_back(animation); }
    void SetJumpSpeedMul(float mul) override { jumpSpeedMul = mul; }
    void DisableCollider() override { colliderOn = false; }
    void SetIsKinematic() override { kinematic = true; }

    Vector3 velocity{0};
    Vector3 forward{0, 0, 1};
    int turns = 0;
    std::vector<bool> chargeFx;
    std::vector<std::string> played;
    float jumpSpeedMul = 1;
    bool colliderOn = true;
    bool kinematic = false;

private:
    Engine::Transform& _transform;
};

// The joystick is whatever the test says it is.
class SteeredFsm : public Brimvale::Player::PlayerFsm {
public:
    // Replaces the machine's joystick reading. The vector stays as set until the test changes it,
    // so one assignment acts as a finger held down over many frames.
    Vector3 JoystickDir_3d() const override { return joystick; }
    Vector3 joystick{0};
};

class PlayerTest : public ::testing::Test {
protected:
    static constexpr float Dt = 1.0f / 60.0f;

    void SetUp() override {
        Engine::Trace::Capture(true);
        auto* refs = scene.CreateObject("Config").AddComponent<Brimvale::ConfigRefs>();
        refs->PlayerConfig = std::make_shared<Brimvale::Configs::PlayerConfig>();
        // These three values give round dash numbers: a start speed of 2 x 2 / 0.25 = 16 and a
        // deceleration of 16 / 0.25 = 64. Tests with literal expectations depend on them.
        refs->PlayerConfig->Speed = 6;
        refs->PlayerConfig->DashDistance = 2;
        refs->PlayerConfig->DashTime = 0.25f;
        refs->WaveConfig = std::make_shared<Brimvale::Configs::WaveConfig>();
        refs->WaveConfig->Radius = 7;
        refs->WaveConfig->Speed_t = 1;
        // A borrowed pointer: the shared_ptr in ConfigRefs owns the object. Tests should change
        // its fields, because replacing refs->PlayerConfig would leave this pointer and the
        // machines on the old one.
        config = refs->PlayerConfig.get();
        waves = scene.CreateObject("Waves").AddComponent<Brimvale::Waves::WavesManager>();
        body = &scene.CreateObject("Player");
        body->transform().SetPosition({2.5f, 0.0f, -1.5f});
        view = std::make_unique<RecordingView>(body->transform());
        // The machine and the controller refer to each other, so both must exist before either is
        // set up. The tests listen for the fail screen on this same state object.
        fsm.Set(*view, controller, *config, &state);
        finish.Set(*view, controller, nullptr);
        finish.SetPlayerConfig(config);
        controller.Set(*view, fsm, finish, &state);
        // The level is in play, as after the main menu's tap.
        controller.IsLevelStarted = true;
    }
    // Runs before the members are destroyed, so the controller and the machine are disposed of
    // while the view and the state still exist.
    void TearDown() override {
        controller.Dispose();
        fsm.Dispose();
        Engine::Trace::Capture(false);
    }
    // One frame of the level container's tick.
    void Frame(float dt = Dt) {
        // The clock moves first, so both machines and the scheduler work with this frame's dt. The
        // trace is drained last to pick up what the ticks and the scheduled work produced.
        Engine::Time::BeginFrame(dt);
        fsm.Tick();
        finish.Tick();
        Engine::Scheduler::Tick();
        for (auto& e : Engine::Trace::TakeCaptured()) events.push_back(e);
    }
    // Takes in what was captured since the last Frame() first, so events from a direct
    // Transition() call are seen without running a frame. The search covers the test's whole
    // history: a second call returns the earlier matches again.
    std::vector<nlohmann::json> Events(const std::string& name) {
        for (auto& e : Engine::Trace::TakeCaptured()) events.push_back(e);
        std::vector<nlohmann::json> out;
        for (auto& e : events)
            if (e["event"] == name) out.push_back(e);
        return out;
    }
    // Runs the character along +X, then lifts the finger the way the input does it.
    void RunRightAndSlash() {
        fsm.joystick = {1, 0, 0};
        Frame();
        // A failing ASSERT returns from this helper alone; the calling test carries on.
        ASSERT_EQ(fsm.State(), Brimvale::Player::EPlayerState::Running);
        fsm.Transition(Brimvale::Player::EPlayerState::Attacking);
        // Centred only after the transition, with no frame in between. If the stick stayed at +X,
        // the next Frame() would turn the dash back into a run.
        fsm.joystick = Vector3(0);
    }

    TestSupport::FreshRun run;
    // Declaration order matters here: scene is created from sm, and view is destroyed after
    // finish, fsm and controller, which were handed a reference to it.
    Engine::SceneManager sm;
    Engine::Scene& scene = sm.CreateScene("Level");
    Brimvale::RuntimeGameState state;
    Brimvale::Configs::PlayerConfig* config = nullptr;
    Brimvale::Waves::WavesManager* waves = nullptr;
    Engine::GameObject* body = nullptr;
    std::unique_ptr<RecordingView> view;
    Brimvale::Player::PlayerController controller;
    SteeredFsm fsm;
    Brimvale::Player::FinishFsm finish;
    std::vector<nlohmann::json> events;
};

}  // namespace PlayerTests

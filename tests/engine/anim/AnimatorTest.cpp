/*
 * Tests the animator on a small generated character: cross-fades, restarts, speed parameters,
 * events, joint attachments, skinning and the faults found at load. The fixture writes a model and
 * a controller into a temporary folder, and LoadHero builds a scene from them and keeps pointers
 * to its parts. Most tests then advance the animator directly with Step; those about frame order
 * or physics run whole frames through a Runtime, and the one about disabling uses UpdateAll. Asset
 * root, model and controller caches, log counts and trace capture are shared between tests, so
 * SetUp and TearDown reset them.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "TestModel.h"
#include "engine/anim/Animator.h"
#include "engine/anim/IAnimationEventReceiver.h"
#include "engine/anim/JointAttachment.h"
#include "engine/anim/ModelInstance.h"
#include "engine/anim/detail/ModelLibrary.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneDataError.h"
#include "engine/scene/SceneManager.h"
#include "support/FreshRun.h"
#include "support/TempDir.h"

using namespace Engine;
using namespace Engine::Anim;
using nlohmann::json;

namespace {

// Walk, Attack 1 and Jump Attack share one clip, so they differ only in looping, events and speed.
// The tests rely on these numbers: a fade of 0.2 s, and events at 0.5 and 2 in Attack 1.
constexpr const char* kController = R"({
  "crossFade": 0.2, "default": "Idle", "parameters": { "Jump Speed Mul": 1.0 },
  "states": {
    "Idle":        { "clip": "Idle", "events": [ { "time": 0.5, "name": "OnBreath" } ] },
    "Walk":        { "clip": "Walk" },
    "Attack 1":    { "clip": "Walk", "loop": false,
                     "events": [ { "time": 0.5, "name": "OnHit" }, { "time": 2, "name": "OnAttackAnimationEnd" } ] },
    "Jump Attack": { "clip": "Walk", "loop": false, "speedParameter": "Jump Speed Mul",
                     "events": [ { "time": 0.8, "name": "OnGroundHit" } ] }
  } })";

// Records the events it receives; can play a state or throw when a given event arrives.
class Recorder : public Component, public IAnimationEventReceiver {
public:
    void OnAnimationEvent(std::string_view name) override {
        // Recorded before the reactions below, so an event that makes this receiver throw still
        // shows up in its list.
        events.emplace_back(name);
        if (name == playOn) gameObject().GetComponent<Animator>()->Play(playState);
        if (name == throwOn) throw std::runtime_error("receiver broke");
    }
    std::vector<std::string> events;
    std::string playOn, playState, throwOn;
};

// Where the hips are at Update and at LateUpdate of each frame.
class Probe : public Component {
public:
    // Dereferences hips unchecked: a test must set it after adding the probe and before the first
    // frame runs.
    void Update() override { atUpdate.push_back(hips->LocalPosition().z); }
    void LateUpdate() override { atLateUpdate.push_back(hips->LocalPosition().z); }
    Transform* hips = nullptr;
    std::vector<float> atUpdate, atLateUpdate;
};

// The pointers belong to the scene of the test's own SceneManager or Runtime, which is gone by the
// time TearDown runs, so TearDown must not use them.
class Animation : public ::testing::Test {
protected:
    void SetUp() override {
        AnimTest::GltfWriter w = AnimTest::CharacterModel();
        w.Write(dir.Path() / "models/Hero.glb", AnimTest::Container::Glb);
        AnimTest::WriteText(dir.Path() / "animation/Hero.json", kController);
        Assets::SetRoot(dir.Path());
        // Tests compare ErrorCount with exact numbers, so counting has to start from zero here.
        Log::ResetCounts();
    }
    void TearDown() override {
        Assets::SetRoot(BRIMVALE_ASSETS_DIR);
        // Each test writes its files under the same relative paths, so a cached model or
        // controller could otherwise be served to a later test from a folder that is no longer in
        // use.
        ModelLibrary::Instance().Clear();
        AnimatorController::ClearCache();
        Trace::Capture(false);
    }
    static json HeroEntry() {
        // The id is what "#hero" in a JointAttachment refers to.
        return {{"id", "hero"},
                {"name", "Hero"},
                {"components",
                 {{{"type", "Engine::Anim::ModelInstance"}, {"model", "models/Hero.glb"}},
                  {{"type", "Engine::Anim::Animator"}, {"controller", "animation/Hero.json"}}}}};
    }
    // Puts the hero first and the extra objects after it, then fills the fixture's pointers. Node
    // and Steps depend on those, so they can be called only once a hero is loaded.
    GameObject& LoadHero(SceneManager& sm, json extra = json::array()) {
        json objects = json::array({HeroEntry()});
        for (auto& e : extra) objects.push_back(e);
        Scene& s = sm.LoadSceneFromData("Level", {{"objects", objects}}, "scenes/Level.json");
        hero = s.Find("Hero");
        animator = hero->GetComponent<Animator>();
        model = hero->GetComponent<ModelInstance>();
        return *hero;
    }
    Transform& Node(const char* name) { return *model->FindNode(name); }
    // Advances the animator alone, without Runtime or time scale, in steps of dt with a shorter
    // last one: 0.25 s is seven steps of 1/30 and one of about 0.0167. The 1e-5 margin keeps
    // rounding in the summed t from adding a sliver of a step at the end.
    void Steps(float seconds, float dt = 1 / 30.0f) {
        for (float t = 0; t < seconds - 1e-5f; t += dt) animator->Step(std::min(dt, seconds - t));
    }

    TestSupport::FreshRun run;
    TestSupport::TempDir dir;
    GameObject* hero = nullptr;
    Animator* animator = nullptr;
    ModelInstance* model = nullptr;
};

// Holds only for a rotation purely about Y, where y = sin(a/2) and w = cos(a/2): y = -0.383 and w
// = 0.924 give -45 degrees.
float TurnAboutY(Quaternion q) {
    return glm::degrees(2.0f * std::atan2(q.y, q.w));
}

}  // namespace

TEST_F(Animation, NodesBecomeObjectsAndStatesMoveThemWithACrossFade) {
    SceneManager sm;
    LoadHero(sm);
    ASSERT_EQ(model->NodeCount(), 5u);
    EXPECT_EQ(Node("Hand.R").Parent(), &Node("Spine")) << "node objects keep the file's hierarchy";
    EXPECT_EQ(Node("Hips").Parent(), &hero->transform());
    EXPECT_EQ(animator->CurrentState(), "Idle");

    Steps(0.5f);
    EXPECT_NEAR(TurnAboutY(Node("Spine").LocalRotation()), -45.0f, 0.5f);

    animator->Play("Walk");
    EXPECT_EQ(animator->CurrentState(), "Walk");
    Steps(0.1f);
    EXPECT_TRUE(animator->IsBlending());
    const float midFade = TurnAboutY(Node("Spine").LocalRotation());
    EXPECT_LT(midFade, -10.0f) << "half way through the fade the spine still carries the idle's turn";
    EXPECT_GT(midFade, -40.0f);
    // Brings the time since Play to 0.3 s, past the 0.2 s fade. The walk's clock ran during the
    // fade as well, which is why the hips stand at 0.3 below: the clip carries them one unit a
    // second.
    Steps(0.2f);
    EXPECT_FALSE(animator->IsBlending());
    EXPECT_NEAR(TurnAboutY(Node("Spine").LocalRotation()), 0.0f, 1e-3f)
        << "a node the new clip does not move returns to its authored placement";
    EXPECT_NEAR(Node("Hips").LocalPosition().z, 0.3f, 1e-4f);
}

// An object that starts inactive (a finish scene's characters) is bound while its scene loads; its
// first activation begins the start state afresh, and one whose model changed meanwhile binds again.
TEST_F(Animation, AnObjectSwitchedOnInPlayBeginsAsIfBoundThen) {
    AnimTest::CharacterModel().Write(dir.Path() / "models/Other.glb", AnimTest::Container::Glb);
    // The second pass swaps the model after the animator was bound at load, so the nodes it found
    // then are no longer the ones to move.
    for (const bool changeModel : {false, true}) {
        SCOPED_TRACE(changeModel ? "model changed before activation" : "model kept");
        SceneManager sm;
        json entry = HeroEntry();
        entry["active"] = false;
        Scene& s = sm.LoadSceneFromData("Level", {{"objects", json::array({entry})}}, "scenes/Level.json");
        hero = s.Find("Hero");
        animator = hero->GetComponent<Animator>();
        model = hero->GetComponent<ModelInstance>();
        EXPECT_EQ(animator->CurrentState(), "Idle") << "bound at load, before any activation";

        // Both calls come before the first activation, which has to discard them: the state
        // returns to Idle and the parameter to the controller's 1.0.
        animator->Play("Walk");
        animator->SetFloat("Jump Speed Mul", 3.0f);
        if (changeModel) model->SetModel("models/Other.glb");
        hero->SetActive(true);
        EXPECT_EQ(animator->CurrentState(), "Idle") << "the first activation begins the start state";
        EXPECT_FALSE(animator->IsBlending());
        EXPECT_FLOAT_EQ(animator->GetFloat("Jump Speed Mul"), 1.0f);
        // Node looks the spine up in the current model, so the -45 degrees below are reached only
        // if the animator drives the new model's nodes after a swap.
        Steps(0.5f);
        EXPECT_NEAR(TurnAboutY(Node("Spine").LocalRotation()), -45.0f, 0.5f) << "the model's own nodes move";
    }
    EXPECT_EQ(Log::ErrorCount(), 0);
}

TEST_F(Animation, ReplayingAStateRestartsOnlyWhatDoesNotLoop) {
    SceneManager sm;
    LoadHero(sm);
    animator->Play("Walk");
    Steps(0.5f);
    // Walk loops, so asking for it while it plays must not reset its clock; otherwise code that
    // calls Play every frame would freeze it at its start.
    animator->Play("Walk");
    EXPECT_NEAR(animator->StateTime(), 0.5f, 1e-4f) << "a looping state keeps going";
    animator->PlayFromStart("Walk");
    EXPECT_EQ(animator->StateTime(), 0.0f);

    // Attack 1 does not loop, so here the same Play call does start over.
    animator->Play("Attack 1");
    Steps(0.5f);
    animator->Play("Attack 1");
    EXPECT_EQ(animator->StateTime(), 0.0f) << "an attack chain replays its attack";
    Steps(0.25f);
    animator->Restart();
    EXPECT_EQ(animator->StateTime(), 0.0f);
}

TEST_F(Animation, UnknownStatesAndParametersAreReportedAndChangeNothing) {
    SceneManager sm;
    LoadHero(sm);
    std::vector<std::string> messages;
    Log::SetListener([&](LogLevel, std::string_view m) { messages.emplace_back(m); });
    // Moves away from time zero first, so that a wrongly restarted Idle would show in both the
    // pose and the state time.
    Steps(0.5f);
    const Quaternion before = Node("Spine").LocalRotation();
    animator->Play("Dance");
    animator->SetFloat("Dance Speed", 2);
    // The listener refers to the local messages vector, so it is removed before that goes out of
    // scope.
    Log::SetListener({});
    EXPECT_EQ(Log::ErrorCount(), 2);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].find("Hero"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("'Dance'"), std::string::npos) << messages[0];
    EXPECT_NE(messages[1].find("'Dance Speed'"), std::string::npos) << messages[1];
    EXPECT_EQ(animator->CurrentState(), "Idle");
    EXPECT_EQ(Node("Spine").LocalRotation(), before);
    EXPECT_NEAR(animator->StateTime(), 0.5f, 1e-4f);
}

TEST_F(Animation, ASpeedParameterScalesItsState) {
    SceneManager sm;
    LoadHero(sm);
    animator->SetFloat("Jump Speed Mul", 2.0f);
    EXPECT_EQ(animator->GetFloat("Jump Speed Mul"), 2.0f);
    animator->Play("Jump Attack");
    // 0.25 s at a multiplier of 2 gives a state time of 0.5; Attack 1 names no speedParameter and
    // advances 0.25 in the same time.
    Steps(0.25f);
    EXPECT_NEAR(animator->StateTime(), 0.5f, 1e-4f);
    animator->Play("Attack 1");
    Steps(0.25f);
    EXPECT_NEAR(animator->StateTime(), 0.25f, 1e-4f) << "states without the parameter ignore it";
}

TEST_F(Animation, EventsReachEveryReceiverOnTheObjectAndTheTrace) {
    SceneManager sm;
    LoadHero(sm);
    auto* first = hero->AddComponent<Recorder>();
    auto* second = hero->AddComponent<Recorder>();
    // The first receiver throws on the first event, which tests two things: the second receiver
    // still gets OnHit, and the first still gets the later event. The exception is logged as the
    // one error counted below.
    first->throwOn = "OnHit";
    Trace::Capture(true);
    Trace::TakeCaptured();
    animator->Play("Attack 1");
    Steps(3.0f);
    const std::vector<std::string> expected = {"OnHit", "OnAttackAnimationEnd"};
    EXPECT_EQ(first->events, expected);
    EXPECT_EQ(second->events, expected) << "a receiver that throws does not keep the event from the next one";
    EXPECT_EQ(Log::ErrorCount(), 1);
    // The trace carries other kinds of event too, so only the anim_event lines are counted.
    std::vector<json> raised;
    for (const json& line : Trace::TakeCaptured())
        if (line["event"] == "anim_event") raised.push_back(line);
    ASSERT_EQ(raised.size(), 2u);
    EXPECT_EQ(raised[0]["object"], "Hero");
    EXPECT_EQ(raised[0]["state"], "Attack 1");
    EXPECT_EQ(raised[0]["name"], "OnHit");
    EXPECT_EQ(raised[1]["name"], "OnAttackAnimationEnd");
}

TEST_F(Animation, AStateLeftBeforeItsEventRaisesNothingMore) {
    SceneManager sm;
    LoadHero(sm);
    auto* recorder = hero->AddComponent<Recorder>();
    animator->Play("Attack 1");
    Steps(0.4f);
    animator->Play("Walk");
    // Attack 1 was left at 0.4, and its event at 0.5 would fall within the 0.2 s fade if the
    // outgoing state still raised events.
    Steps(3.0f);
    EXPECT_TRUE(recorder->events.empty());

    // Left from inside an event: one long step passes both events, only the first is raised.
    recorder->playOn = "OnHit";
    recorder->playState = "Walk";
    animator->Play("Attack 1");
    // The receiver calls Play from within this Step, so the animator changes state while it is
    // still handing out Attack 1's events; the one at 2 must then be dropped although the step
    // passes it.
    animator->Step(3.0f);
    EXPECT_EQ(recorder->events, std::vector<std::string>{"OnHit"});
    EXPECT_EQ(animator->CurrentState(), "Walk");
}

TEST_F(Animation, ADisabledAnimatorHoldsItsPoseAndRaisesNothing) {
    SceneManager sm;
    LoadHero(sm);
    auto* recorder = hero->AddComponent<Recorder>();
    animator->Play("Attack 1");
    Steps(0.4f);
    const Vector3 held = Node("Hips").LocalPosition();
    animator->SetEnabled(false);
    // Goes through UpdateAll, as the enabled flag is what is tested here. From 0.4, another 2 s
    // would pass both events.
    Animator::UpdateAll(2.0f);
    EXPECT_EQ(Node("Hips").LocalPosition(), held);
    EXPECT_TRUE(recorder->events.empty());
    animator->SetEnabled(true);
    // 0.4 + 0.2 = 0.6 passes OnHit at 0.5 but not the end event at 2; had the clock run on while
    // disabled, the result would differ.
    Animator::UpdateAll(0.2f);
    EXPECT_EQ(recorder->events, std::vector<std::string>{"OnHit"}) << "it goes on from where it stopped";
}

TEST_F(Animation, AnimationRunsOnGameTimeBetweenUpdateAndLateUpdate) {
    Runtime runtime(RuntimeOptions{""});
    LoadHero(runtime.Scenes());
    auto* probe = hero->AddComponent<Probe>();
    probe->hips = &Node("Hips");
    animator->Play("Walk");
    runtime.Frame(0.1f);  // the fade's first frame
    Time::SetTimeScale(0.5f);
    const float before = animator->StateTime();
    // Four frames of 0.1 s at half speed add 0.2 to the state time.
    for (int i = 0; i < 4; ++i) runtime.Frame(0.1f);
    EXPECT_NEAR(animator->StateTime() - before, 0.2f, 1e-4f) << "half speed at time scale 0.5";
    ASSERT_EQ(probe->atUpdate.size(), 5u);
    // Starts at 1 because each frame is compared with the one before. The walk moves the hips
    // steadily forward in z, so a pose applied between the two callbacks always shows as an
    // increase.
    for (size_t i = 1; i < 5; ++i) {
        EXPECT_EQ(probe->atUpdate[i], probe->atLateUpdate[i - 1]) << "Update still sees last frame's pose";
        EXPECT_GT(probe->atLateUpdate[i], probe->atUpdate[i]) << "LateUpdate sees this frame's pose";
    }
}

TEST_F(Animation, JointChildrenKeepTheirPlacementAndFollowTheAnimation) {
    Runtime runtime(RuntimeOptions{""});
    // Position and rotation are meant relative to the joint: after the sword becomes a child of
    // Hand.R, they must still be its local values.
    const json sword = {
        {"name", "Sword"},
        {"position", {0, 0, 0.3}},
        {"rotation", {0, 90, 0}},
        {"components",
         {{{"type", "Engine::Anim::JointAttachment"}, {"model", "#hero"}, {"joint", "Hand.R"}},
          {{"type", "Engine::Physics::BoxCollider"}, {"size", {0.2, 0.2, 0.2}}},
          {{"type", "Engine::Physics::Rigidbody"}, {"isKinematic", true}}}}};
    LoadHero(runtime.Scenes(), json::array({sword}));
    animator->Play("Walk");
    for (int i = 0; i < 30; ++i) runtime.Frame(1 / 30.0f);
    Transform& s = hero->GetScene().Find("Sword")->transform();
    ASSERT_EQ(s.Parent(), &Node("Hand.R"));
    EXPECT_NEAR(glm::length(s.LocalPosition() - Vector3(0, 0, 0.3f)), 0.0f, 1e-5f);
    EXPECT_NEAR(TurnAboutY(s.LocalRotation()), 90.0f, 1e-3f);
    const Vector3 expected = Node("Hand.R").TransformPoint({0, 0, 0.3f});
    // One second of walking carries the hand about 1 unit and the sword sits 0.3 ahead of it, so
    // about 1.3 is expected; without the animation it would stay near 0.3.
    EXPECT_GT(expected.z, 1.2f) << "walked along";
    EXPECT_NEAR(glm::length(s.Position() - expected), 0.0f, 1e-5f);

    // The kinematic body is where the animation put it, not where it started.
    Physics::PhysicsWorld::Instance().Step(Time::fixedDeltaTime());
    // Cast straight down from 2 above the sword's expected centre. The box is 0.2 high and its
    // turn about Y leaves that unchanged, so the ray meets the top face 0.1 above the centre.
    auto hit = Physics::PhysicsWorld::Instance().Raycast(expected + Vector3(0, 2, 0), {0, -1, 0}, 5);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(&hit->collider->gameObject(), &s.gameObject());
    EXPECT_NEAR(hit->point.y, expected.y + 0.1f, 0.02f);
}

TEST_F(Animation, SkinMatricesFollowTheJointsAndTheObject) {
    SceneManager sm;
    LoadHero(sm);
    hero->transform().SetPosition({2, 0, 0});
    // Skin matrices are computed on request, so this has to follow each change to the object or
    // its nodes before they are read.
    model->UpdateSkinning();
    const auto& m = model->SkinMatrices();
    ASSERT_EQ(m.size(), 4u) << "the rigid prop, then the body's three joints (in node order)";
    // No Step has run, so the nodes are still as authored and only the object's shift of 2 in x
    // applies: -0.3 becomes 1.7.
    const Vector4 top = m[2] * Vector4(-0.3f, 1.5f, 0, 1);
    EXPECT_NEAR(glm::length(Vector3(top) - Vector3(1.7f, 1.5f, 0)), 0.0f, 1e-5f)
        << "bind pose, moved with the object";

    animator->Play("Walk");
    Steps(1.2f);
    model->UpdateSkinning();
    // Matrix 1 belongs to the hips, which 1.2 s of walking move to z = 1.2; with the object's 2 in
    // x, (0.3, 1, 0) lands at (2.3, 1, 1.2).
    const Vector4 bottom = model->SkinMatrices()[1] * Vector4(0.3f, 1.0f, 0, 1);
    EXPECT_NEAR(glm::length(Vector3(bottom) - Vector3(2.3f, 1.0f, 1.2f)), 0.0f, 1e-4f);
    // Column 3 of a glm matrix is its translation, which for the rigid prop must equal the node's
    // world position.
    EXPECT_NEAR(glm::length(Vector3(model->SkinMatrices()[0][3]) - Node("Prop").Position()), 0.0f, 1e-5f);
}

TEST_F(Animation, SceneSettingsAreCheckedAtLoad) {
    AnimTest::WriteText(dir.Path() / "models/Broken.glb", "not a model");
    AnimTest::WriteText(dir.Path() / "animation/Broken.json", R"({"states": {"Idle": {"speed": 1}}})");
    struct Case {
        json component;
        const char* expected;
    };
    // The first three cases fail in the referenced file, the last two in the component's own
    // settings. All must surface as a SceneDataError whose text contains the given part.
    const Case cases[] = {
        {{{"type", "Engine::Anim::ModelInstance"}, {"model", "models/Broken.glb"}}, "models/Broken.glb: "},
        {{{"type", "Engine::Anim::ModelInstance"}, {"model", "models/None.glb"}},
         "models/None.glb: file not found"},
        {{{"type", "Engine::Anim::Animator"}, {"controller", "animation/Broken.json"}},
         "animation/Broken.json: state 'Idle': field 'clip'"},
        {{{"type", "Engine::Anim::Animator"}, {"controller", "animation/Hero.json"}, {"state", "Fly"}},
         "unknown state 'Fly'"},
        {{{"type", "Engine::Anim::JointAttachment"}, {"model", "#hero"}, {"joint", "Tail"}},
         "has no node 'Tail'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component.dump());
        SceneManager sm;
        // The hero itself is valid and comes along so that "#hero" resolves; the failure then
        // stems from the second object alone.
        json objects = json::array({HeroEntry(), {{"name", "Thing"}, {"components", {c.component}}}});
        try {
            sm.LoadSceneFromData("Bad", {{"objects", objects}}, "scenes/Bad.json");
            ADD_FAILURE() << "loaded";
        } catch (const SceneDataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

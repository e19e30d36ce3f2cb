/*
 * Checks when components get their callbacks as objects are created, switched on and off,
 * reparented, destroyed or carried over to another scene. Recorder components append each callback
 * to one shared log, and the tests compare that log with the expected order. Frames are run by
 * hand through the scene manager, so a test can look at the state before the end of the frame,
 * when destruction takes effect.
 */
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"

using namespace Engine;
using SceneTests::Calls;
using SceneTests::Recorder;

namespace {
class Lifecycle : public ::testing::Test {
protected:
    // The log is shared by all tests in the binary, so entries left by an earlier one must go
    // first.
    void SetUp() override { Calls().clear(); }
    void RunFrame() {
        // Start comes before Update, so a new component is started before its first update;
        // destroyed objects go last, in EndOfFrame.
        sm.RunStart();
        sm.RunUpdate();
        sm.RunLateUpdate();
        sm.EndOfFrame();
    }
    SceneManager sm;
};

// The tag is set only after AddComponent returns. On an active object Awake and OnEnable have
// already been logged as "?"; on an inactive one they come later and carry the tag.
Recorder& AddRecorder(GameObject& go, const std::string& tag) {
    auto* r = go.AddComponent<Recorder>();
    r->tag = tag;
    return *r;
}
}  // namespace

TEST_F(Lifecycle, CallbacksRunInFrameOrder) {
    Scene& s = sm.CreateScene("S");
    GameObject& go = s.CreateObject("A");
    Recorder* r = go.AddComponent<Recorder>();  // Awake and OnEnable run at once, with tag "?"
    r->tag = "a";
    RunFrame();
    RunFrame();
    EXPECT_EQ(Calls(), (std::vector<std::string>{"?.Awake", "?.OnEnable", "a.Start", "a.Update",
                                                 "a.LateUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, ActivationFollowsTheHierarchy) {
    Scene& s = sm.CreateScene("S");
    GameObject& parent = s.CreateObject("P");
    GameObject& child = s.CreateObject("C", &parent.transform());
    child.SetActive(false);
    AddRecorder(child, "c");  // inactive: no Awake yet
    EXPECT_TRUE(Calls().empty());
    parent.SetActive(false);
    child.SetActive(true);  // still inactive in the hierarchy
    EXPECT_TRUE(Calls().empty());
    parent.SetActive(true);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    Calls().clear();
    // No frame has run since the activation, so Start is still pending when the object goes
    // inactive again.
    parent.SetActive(false);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"c.OnDisable"}));
    Calls().clear();
    RunFrame();  // nothing updates while inactive, and Start waits
    EXPECT_TRUE(Calls().empty());
}

TEST_F(Lifecycle, DisabledComponentWakesButDoesNotEnable) {
    Scene& s = sm.CreateScene("S");
    GameObject& go = s.CreateObject("A");
    go.SetActive(false);
    Recorder& r = AddRecorder(go, "r");
    // Awake depends only on the object being active, while OnEnable also needs the component
    // enabled.
    r.SetEnabled(false);
    go.SetActive(true);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"r.Awake"}));
    r.SetEnabled(true);
    RunFrame();
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
}

TEST_F(Lifecycle, DestructionIsDeferredAndWeakReferencesEmpty) {
    Scene& s = sm.CreateScene("S");
    GameObject& parent = s.CreateObject("P");
    GameObject& child = s.CreateObject("C", &parent.transform());
    AddRecorder(parent, "p");
    AddRecorder(child, "c");
    WeakRef<GameObject> weakChild(&child);
    WeakRef<Component> weakComp(parent.GetComponent<Recorder>());
    Calls().clear();
    // Destroy only marks the tree: GetComponent stops finding the component at once, but the
    // memory stays valid until EndOfFrame.
    Destroy(parent);
    EXPECT_TRUE(weakChild);  // still there until the end of the frame
    EXPECT_TRUE(parent.IsDestroying());
    EXPECT_EQ(parent.GetComponent<Recorder>(), nullptr);
    sm.EndOfFrame();
    EXPECT_FALSE(weakChild);
    EXPECT_FALSE(weakComp);
    EXPECT_EQ(s.ObjectCount(), 0u);
    // The whole tree is disabled before any part of it is destroyed, parent before child in both
    // passes.
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}));
}

TEST_F(Lifecycle, ExceptionInCallbackIsLoggedAndFrameGoesOn) {
    Scene& s = sm.CreateScene("S");
    GameObject& bad = s.CreateObject("Bad");
    bad.AddComponent<SceneTests::Thrower>();
    GameObject& good = s.CreateObject("Good");
    AddRecorder(good, "g");
    std::string logged;
    // The message is a view, so it is copied to be read after the call. The listener refers to a
    // local variable and must be removed before the test returns.
    Log::SetListener([&](LogLevel l, std::string_view m) {
        if (l == LogLevel::Error) logged = std::string(m);
    });
    // Drops the Awake and OnEnable entries made while the recorder was added.
    Calls().clear();
    RunFrame();
    Log::SetListener(nullptr);
    EXPECT_NE(logged.find("boom"), std::string::npos);
    EXPECT_NE(logged.find("Bad"), std::string::npos);
    EXPECT_NE(logged.find("SceneTests::Thrower"), std::string::npos);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"g.Start", "g.Update", "g.LateUpdate"}));
}

TEST_F(Lifecycle, SetParentKeepsWorldPlacement) {
    Scene& s = sm.CreateScene("S");
    GameObject& a = s.CreateObject("A");
    GameObject& b = s.CreateObject("B");
    a.transform().SetPosition({10, 0, 0});
    a.transform().SetRotation(Math::Euler(0, 90, 0));
    b.transform().SetPosition({10, 0, 5});
    b.transform().SetParent(&a.transform(), true);
    Vector3 p = b.transform().Position();
    EXPECT_NEAR(p.x, 10, 1e-4);
    EXPECT_NEAR(p.z, 5, 1e-4);
    // The parent stands at (10, 0, 0), so the world offset is (0, 0, 5), which becomes (-5, 0, 0)
    // in its turned axes.
    Vector3 local = b.transform().LocalPosition();
    EXPECT_NEAR(local.x, -5, 1e-4);  // +Z world is -X in a parent turned 90 degrees
    // With false the local values are kept instead, so the local x of -5 becomes the world x.
    b.transform().SetParent(nullptr, false);
    EXPECT_NEAR(b.transform().Position().x, -5, 1e-4);
    EXPECT_EQ(s.RootObjects().size(), 2u);
}

TEST_F(Lifecycle, SurvivorsOutliveSingleModeLoads) {
    Scene& first = sm.CreateScene("First");
    GameObject& keep = first.CreateObject("Keep");
    GameObject& child = first.CreateObject("KeepChild", &keep.transform());
    first.CreateObject("Lose");
    DontDestroyOnLoad(child);  // the whole tree survives
    WeakRef<GameObject> k(&keep);
    sm.LoadSceneFromData("Second", {{"objects", nlohmann::json::array({{{"name", "New"}}})}}, "test",
                         LoadSceneMode::Single);
    EXPECT_EQ(sm.GetSceneByName("First"), nullptr);
    ASSERT_EQ(sm.LoadedScenes().size(), 1u);
    // One root, not two: the child stays under its parent when the tree moves.
    EXPECT_EQ(sm.DontDestroyOnLoadScene().RootObjects().size(), 1u);
    EXPECT_TRUE(k);
    // The objects are moved, not copied, so the old references still point at them.
    EXPECT_EQ(&keep.GetScene(), &sm.DontDestroyOnLoadScene());
    EXPECT_EQ(&child.GetScene(), &sm.DontDestroyOnLoadScene());
}

/*
 * Checks which calls SocialSdkBootstrap makes to the SDK, read back from the trace, and how an SDK
 * screen affects the game clock. Adding the component is enough to trigger the calls; no frame has
 * to run. The SDK's state is static, so the fixture resets it on both sides of a test.
 */
#include "game/analytics/SocialSdkBootstrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/SocialSdk.h"
#include "support/FreshRun.h"

using CustomAnalytics::SocialSdkBootstrap;
using Engine::Services::SocialSdk;

namespace {

std::vector<std::string> TakeCalls() {
    std::vector<std::string> out;
    for (auto& e : Engine::Trace::TakeCaptured())
        if (e["event"] == "social_sdk") out.push_back(e["call"]);
    return out;
}

class SocialSdkBoot : public ::testing::Test {
protected:
    void SetUp() override {
        SocialSdk::Reset();
        Engine::Trace::Capture(true);
    }
    void TearDown() override {
        // Takes the components away before the SDK they use is reset.
        sm.UnloadAll();
        SocialSdk::Reset();
        Engine::Trace::Capture(false);
    }
    TestSupport::FreshRun run;
    Engine::SceneManager sm;
    Engine::Scene& scene = sm.CreateScene("Main");
};

}  // namespace

TEST_F(SocialSdkBoot, InitialisesOnceThenActivatesAndSurvivesLoads) {
    auto& go = scene.CreateObject("Social");
    go.AddComponent<SocialSdkBootstrap>();
    EXPECT_TRUE(SocialSdk::IsInitialized());
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"init", "activate_app"}));
    EXPECT_EQ(&go.GetScene(), &sm.DontDestroyOnLoadScene());

    // A second start finds the SDK ready and only activates.
    scene.CreateObject("Social 2").AddComponent<SocialSdkBootstrap>()->AppEvent("tutorial_done");
    // Taking the calls above emptied the capture, so a repeated "init" would appear here.
    EXPECT_EQ(TakeCalls(), (std::vector<std::string>{"activate_app", "app_event"}));
}

TEST_F(SocialSdkBoot, SdkScreenOverTheGameStopsGameTime) {
    scene.CreateObject("Social").AddComponent<SocialSdkBootstrap>();
    SocialSdk::SetGameShown(false);
    EXPECT_EQ(Engine::Time::timeScale(), 0.0f);
    // A tenth of a second of real time passes, yet game time stays at 0 because the time scale is
    // 0.
    Engine::Time::BeginFrame(0.1f);
    EXPECT_EQ(Engine::Time::time(), 0.0);
    SocialSdk::SetGameShown(true);
    EXPECT_EQ(Engine::Time::timeScale(), 1.0f);
}

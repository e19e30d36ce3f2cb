/*
 * Checks the loading label in two ways: as a bare component that is fed progress values directly,
 * and in a real boot where the label's text is sampled frame by frame. The boot test collects
 * texts until the loading scene is gone, then reads the recorded events to see that Main had
 * loaded before the loading scene was unloaded.
 */
#include "game/flow/Loading.h"

#include <gtest/gtest.h>

#include "GameRun.h"
#include "engine/ui/Text.h"

using Brimvale::UI::Loading;

TEST(Loading, ProgressTextRoundsHalvesToEven) {
    Engine::SceneManager sm;
    Loading* l = sm.CreateScene("L").CreateObject("Loading").AddComponent<Loading>();
    struct Case {
        float progress;
        const char* text;
    } cases[] = {{0, "LOADING 0%"},
                 {0.45f / 0.9f, "LOADING 50%"},
                 {0.005f, "LOADING 0%"},
                 {0.015f, "LOADING 2%"},
                 {1, "LOADING 100%"}};
    // 0.005 is 0.5 percent and goes down to the even 0, while 0.015 is 1.5 percent and goes up to
    // the even 2; rounding halves up would give 1 for the former.
    for (auto c : cases) {
        l->SetProgress(c.progress);
        EXPECT_EQ(l->ProgressText(), c.text);
    }
}

TEST(Loading, BootShowsProgressThenUnloadsItselfAfterTheMainSceneCompletes) {
    TestSupport::GameRun run("Loading");
    run.Frames(1);  // the loading scene is built at the end of the first frame
    auto* scene = run.Runtime().Scenes().GetSceneByName("Loading");
    ASSERT_NE(scene, nullptr);
    auto* label = scene->Find("Progress Label")->GetComponent<Engine::Ui::Text>();
    std::vector<std::string> shown;
    // The last text is seen just before the loading scene goes.
    Engine::Subscription last = run.Runtime().Scenes().OnSceneUnloading.Subscribe([&](Engine::Scene& s) {
        if (s.Name() == "Loading") shown.push_back(label->GetText());
    });
    for (int i = 0; i < 12 && run.Runtime().Scenes().GetSceneByName("Loading"); ++i) {
        run.Frames(1);
        // The frame just run may have removed the scene and the label with it, so the scene is
        // looked up again before the label is read.
        if (run.Runtime().Scenes().GetSceneByName("Loading")) shown.push_back(label->GetText());
    }
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "LOADING 0%");  // before any load is requested
    EXPECT_EQ(shown.back(), "LOADING 100%");
    // Skips the eight characters of "LOADING "; stoi then stops at the percent sign.
    for (auto& s : shown) EXPECT_LE(std::stoi(s.substr(8)), 100) << s;
    // Main completed before the loading scene went away.
    std::vector<std::string> order;
    for (auto& e : run.AllEvents())
        if (e["event"] == "scene_loaded" || e["event"] == "scene_unloaded")
            order.push_back(e["event"].get<std::string>() + " " + e["scene"].get<std::string>());
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order[0], "scene_loaded Loading");
    EXPECT_EQ(order[1], "scene_loaded Main");
    EXPECT_EQ(order[2], "scene_unloaded Loading");
}

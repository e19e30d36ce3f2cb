// Fireworks: where bursts go in the camera's view, when they come, the Space key, and the end of
// the bursts with their level scene.
#include "game/finish/Fireworks.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneDataError.h"
#include "engine/scene/SceneManager.h"
#include "game/flow/GameRun.h"
#include "game/session/GameController.h"

using Brimvale::Fireworks;
using Engine::Vector3;
using nlohmann::json;

// The offset is in the camera's own axes: x is rx * narrow * distance * tan(h / 2), y the same
// with ry and v, and z is the distance. Because ry runs from 0 to 1, nothing goes below the centre
// line.
TEST(FireworksView, SpawnPointsCoverTheUpperHalfOfTheViewNarrowedByTheFactor) {
    const float v = 60, h = 90;  // tan(30) = 0.577, tan(45) = 1
    const float tv = std::tan(30 * Engine::Math::Deg2Rad);
    struct Case {
        float rx, ry, narrow;
        Vector3 expected;
    };
    // In the last case both factors are 0.5, so x = 0.5 * 0.5 * 10 * 1 = 2.5, and y is the same
    // product times tan(30).
    const std::vector<Case> cases = {
        {0.3f, 0.8f, 0.0f, {0, 0, 10}},           // no room: the centre of the view
        {-1.0f, 1.0f, 1.0f, {-10, 10 * tv, 10}},  // the top left corner
        {1.0f, 0.0f, 1.0f, {10, 0, 10}},          // the right end of the centre line
        {0.5f, 0.5f, 0.5f, {2.5f, 2.5f * tv, 10}},
    };
    for (const Case& c : cases) {
        const Vector3 got = Fireworks::ViewOffset(v, h, c.rx, c.ry, c.narrow, 10);
        EXPECT_NEAR(got.x, c.expected.x, 1e-4f) << c.rx << " " << c.ry << " " << c.narrow;
        EXPECT_NEAR(got.y, c.expected.y, 1e-4f) << c.rx << " " << c.ry << " " << c.narrow;
        EXPECT_NEAR(got.z, c.expected.z, 1e-4f) << c.rx << " " << c.ry << " " << c.narrow;
    }
}

namespace {

// A turned camera on a phone screen and the fireworks in a scene of their own.
class FireworksRun : public ::testing::Test {
protected:
    void SetUp() override {
        // A fixed seed makes the burst positions and effect choices repeat from run to run.
        Engine::Random::Seed(7);
        Engine::Screen::SetSize(540, 960);
        Engine::Trace::Capture(true);
        runtime = std::make_unique<Engine::Runtime>();
        Engine::Scene& scene = runtime->Scenes().CreateScene("Level");
        Engine::GameObject& cam = scene.CreateObject("Camera");
        // The camera is moved and turned so that an offset applied along world axes, without the
        // camera's rotation, would miss the expected screen area.
        cam.transform().SetPosition({3, 9, -12});
        cam.transform().SetRotation(Engine::Math::Euler(35, 20, 0));
        camera = cam.AddComponent<Engine::Render::Camera>();
        fireworks = scene.CreateObject("Fireworks").AddComponent<Fireworks>();
        // Half a second between bursts, no narrowing, 14 ahead of the camera, and two effects to
        // choose from. With a factor of 1 bursts may reach the very edge of the view, hence the
        // half-pixel margins in the screen checks.
        fireworks->SetSettings({0.5f, 1.0f, 14.0f, {"Confetti", "ConfettiRibbons"}});
        Frames(1);
    }
    void TearDown() override {
        runtime.reset();
        Engine::Trace::Capture(false);
    }
    // Drains the trace after each frame and keeps only the bursts, in the order they came.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            runtime->Frame(1.0f / 60);
            for (auto& e : Engine::Trace::TakeCaptured())
                if (e["event"] == "confetti") bursts.push_back(e);
        }
    }
    // The key is held over one frame so that the press is seen, then released so that a later call
    // counts as a new press. Callers have to count that frame in their timing.
    void PressSpace() {
        Engine::Input::FeedKey("Space", true);
        Frames(1);
        Engine::Input::FeedKey("Space", false);
    }

    std::unique_ptr<Engine::Runtime> runtime;
    Engine::Render::Camera* camera = nullptr;
    Fireworks* fireworks = nullptr;
    std::vector<json> bursts;
};

}  // namespace

TEST_F(FireworksRun, SpaceStartsBurstsOneIntervalApartInTheUpperHalfOfTheView) {
    Frames(60);
    EXPECT_TRUE(bursts.empty());  // nothing before the start
    PressSpace();
    const double start = Engine::Time::time();
    // 29 frames are 0.483 s, just short of the 0.5 s interval.
    Frames(29);
    EXPECT_TRUE(bursts.empty());  // nothing before one interval
    Frames(60 * 10 - 29);
    // The two runs add up to 600 frames, or 10 s after the press: 10 / 0.5 = 20 bursts, the last
    // on the final frame.
    ASSERT_EQ(bursts.size(), 20u);
    EXPECT_NEAR(bursts[0]["time"].get<double>() - start, 0.5, 1.0 / 60 + 1e-6);

    std::set<std::string> effects;
    for (const json& b : bursts) {
        effects.insert(b["effect"].get<std::string>());
        const Vector3 p(b["position"][0], b["position"][1], b["position"][2]);
        // Projecting the burst back to the screen tests its place independently of how it was
        // calculated. Half of the 960 pixel height gives the limit of 480.
        const Vector3 s = camera->WorldToScreenPoint(p);
        EXPECT_NEAR(s.z, 14.0f, 1e-3f);  // the distance ahead of the camera
        EXPECT_GE(s.x, -0.5f);
        EXPECT_LE(s.x, 540.5f);
        EXPECT_GE(s.y, -0.5f);
        EXPECT_LE(s.y, 480.5f);  // the upper half (screen y grows downward)
    }
    // Both configured effects must turn up among the 20 bursts, so the choice isn't stuck on one.
    EXPECT_EQ(effects.size(), 2u);
    // Each burst is a confetti effect under the fireworks object.
    auto systems = fireworks->gameObject().GetComponentsInChildren<Engine::Render::ParticleSystem>();
    EXPECT_FALSE(systems.empty());
}

TEST_F(FireworksRun, StartingAgainKeepsOneInterval) {
    fireworks->StartFireworks();
    Frames(15);
    PressSpace();  // a quarter interval later: starts over
    Frames(60 * 5 - 1);
    // Counted in frames from the first start, the press acts in frame 16 and the bursts fall on
    // frames 46, 76 and so on to 286. A tenth would need frame 316, but only 15 + 1 + 299 = 315
    // have run. A timer left from the first start would add bursts of its own.
    EXPECT_EQ(bursts.size(), 9u);  // from 0.25 s + 0.5 s on, every 0.5 s up to 5.25 s
}

// Two intervals pass without a usable camera. The bursts are skipped, but the fireworks keep
// running instead of stopping themselves.
TEST_F(FireworksRun, WithoutACameraNothingSpawns) {
    camera->SetEnabled(false);
    fireworks->StartFireworks();
    Frames(60);
    EXPECT_TRUE(bursts.empty());
    EXPECT_TRUE(fireworks->IsRunning());
}

TEST(FireworksInLevel, BurstsEndWithTheirLevelScene) {
    TestSupport::GameRun run;
    run.Frames(30);
    run.PressKey("Space");
    run.Frames(90);
    const size_t during = run.Events("confetti").size();
    // Ensures that bursts were really under way, since the equality at the end would also hold if
    // none had ever come.
    EXPECT_GE(during, 2u);
    Brimvale::GameController::Instance()->RestartLevel();
    // The count must stay put both for the old level's fireworks and for those of the restarted
    // level, which nobody has started.
    run.Frames(180);
    EXPECT_EQ(run.Events("confetti").size(), during);
}

TEST(FireworksData, BadSettingsNameTheirField) {
    // Each entry pairs a JSON fragment with the text that the error must contain. For an unknown
    // effect that is the effect's name, not the field's.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"("_prefabs": [])", "_prefabs"},
        {R"("_prefabs": ["NoSuchEffect"])", "NoSuchEffect"},
        {R"("_interval": 0)", "_interval"},
        {R"("_narrowFactor": 1.5)", "_narrowFactor"},
        {R"("_cameraDistance": -2)", "_cameraDistance"},
    };
    for (const auto& [field, name] : cases) {
        json settings = json::parse(R"({"type": "Brimvale::Fireworks", "_interval": 0.5, "_narrowFactor": 0.7,
            "_cameraDistance": 14, "_prefabs": ["Confetti"]})");
        // The fragment replaces one key of otherwise valid settings, so the error can only stem
        // from that key.
        settings.update(json::parse("{" + field + "}"));
        json data = {{"objects", {{{"name", "Fireworks"}, {"components", {settings}}}}}};
        // A new manager for each case keeps a failed load from affecting the next.
        Engine::SceneManager sm;
        try {
            sm.LoadSceneFromData("Bad", data, "scenes/Bad.json");
            ADD_FAILURE() << field << " loaded";
        } catch (const Engine::SceneDataError& e) {
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        }
    }
}

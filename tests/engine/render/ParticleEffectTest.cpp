/*
 * Checks particle effect data from the JSON side, with no GL involved: shipped effects are loaded
 * by name and simulated step by step, and small scenes are loaded with overriding or bad settings.
 * The failure tests share one helper that wraps a component in a scene and returns the error text,
 * which they search for the file, the field and the reason. The asset root is process-wide state
 * that one test redirects, so it has to be put back before another test loads a shipped effect by
 * name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Random.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneDataError.h"
#include "engine/scene/SceneManager.h"
#include "support/TempDir.h"

using namespace Engine;
using namespace Engine::Render;
using nlohmann::json;

namespace {

// Returns the text of the SceneDataError raised by loading a one-object scene with this component,
// or an empty string when the load is accepted. Another exception type is not caught here and
// fails the calling test.
std::string LoadError(SceneManager& scenes, const json& component) {
    json data = {{"objects", json::array({{{"name", "Fx"}, {"components", json::array({component})}}})}};
    try {
        scenes.LoadSceneFromData("Bad", data, "scenes/Bad.json");
    } catch (const SceneDataError& e) {
        return e.what();
    }
    return "";
}

}  // namespace

// Every shipped effect reads, emits when played and, unless it loops, ends by itself.
TEST(ParticleEffectFiles, EveryEffectPlaysAndEnds) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Assets::Path("particles")))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    // Directory order is unspecified, and binary_search below needs a sorted range.
    std::sort(names.begin(), names.end());
    for (const char* needed : {"SwordWave", "Confetti", "CoinBeamUp", "Glow", "Spawn"})
        EXPECT_TRUE(std::binary_search(names.begin(), names.end(), needed)) << needed;

    SceneManager scenes;
    Scene& scene = scenes.CreateScene("Effects");
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const ParticleEffect& effect = ParticleEffect::Load(name);
        EXPECT_EQ(effect.name, name);
        auto* ps = scene.CreateObject(name).AddComponent<ParticleSystem>();
        ps->SetEffect(name);
        ps->Play();
        // A finished effect ends with no particles, so the highest count along the way is what
        // proves that it emitted.
        size_t peak = 0;
        // Covers the slowest case: the longest delay, the full duration, then the longest life of
        // a particle born at the last moment, plus a margin. A delay of 0, a duration of 1 and a
        // life of up to 0.5 give 1.6 s, about 96 steps.
        const float end = effect.startDelay.max + effect.duration + effect.startLifetime.max + 0.1f;
        for (float t = 0; t < end; t += 1.0f / 60) {
            ps->Simulate(1.0f / 60);
            peak = std::max(peak, ps->ParticleCount());
        }
        EXPECT_GT(peak, 0u);
        EXPECT_EQ(ps->IsAlive(), effect.looping);
    }
}

TEST(ParticleEffectFiles, SceneSettingsOverrideTheNamedEffect) {
    SceneManager scenes;
    json data = json::parse(R"({ "objects": [ { "name": "Fx", "components": [
        { "type": "Engine::Render::ParticleSystem", "effect": "Confetti", "gravity": 0, "startColor": "#ff0000" } ] } ] })");
    Scene& s = scenes.LoadSceneFromData("Fx", data, "scenes/Fx.json");
    const ParticleEffect& e = s.Find("Fx")->GetComponent<ParticleSystem>()->Effect();
    const ParticleEffect& file = ParticleEffect::Load("Confetti");
    EXPECT_EQ(e.name, "Confetti");
    EXPECT_EQ(e.gravity, 0);
    // Fatal because the next line reads element 0; the scene's single startColor must replace the
    // file's list.
    ASSERT_EQ(e.startColors.size(), 1u);
    EXPECT_EQ(e.startColors[0], (Color{1, 0, 0, 1}));
    EXPECT_EQ(e.bursts.size(), file.bursts.size());
    // The scene sets neither this nor the stop action, so both have to come from the effect file.
    EXPECT_EQ(e.render, ParticleRenderMode::Mesh);
    EXPECT_EQ(e.stopAction, ParticleStopAction::Destroy);
}

TEST(ParticleEffectFiles, BadSettingsNameTheirPlace) {
    struct Case {
        json component;
        std::vector<std::string> mentions;
    };
    const json type = "Engine::Render::ParticleSystem";
    // In these initializer lists, a list of pairs that begin with a string becomes a JSON object,
    // while {2, 1} stays an array.
    const Case cases[] = {
        {{{"type", type}, {"effect", "Nope"}},
         {"scenes/Bad.json", "'Fx'", "'effect'", "particles/Nope.json"}},
        {{{"type", type}, {"effect", "../materials"}}, {"'effect'", "leaves the asset folder"}},
        {{{"type", type}, {"rate", -1}}, {"scenes/Bad.json", "'rate'"}},
        {{{"type", type}, {"bursts", {{{"time", 0}, {"count", "many"}}}}}, {"'bursts[0].count'"}},
        {{{"type", type}, {"shape", "cube"}}, {"'shape'", "\"cone\""}},
        {{{"type", type}, {"startLifetime", {2, 1}}}, {"'startLifetime'", "min is above max"}},
        {{{"type", type}, {"colorOverLifetime", {{{"t", 0}, {"color", "red"}}}}},
         {"'colorOverLifetime[0].color'"}},
        {{{"type", type}, {"render", "mesh"}, {"mesh", "blob 2"}}, {"'mesh'"}},
    };
    SceneManager scenes;
    for (const Case& c : cases) {
        const std::string what = LoadError(scenes, c.component);
        SCOPED_TRACE(c.component.dump());
        ASSERT_FALSE(what.empty()) << "accepted";
        for (const std::string& m : c.mentions) EXPECT_NE(what.find(m), std::string::npos) << what;
    }
}

TEST(ParticleEffectFiles, AMalformedEffectFileIsReportedWithItsName) {
    TestSupport::TempDir dir;
    dir.Write("particles/Broken.json", R"({ "duration": 1, "gravity": "down" })");
    dir.Write("particles/NotJson.json", "{ duration: 1 ");
    // A curve value nested deeply enough to exhaust the stack of a recursive read.
    dir.Write("particles/Deep.json", R"({ "duration": 1, "sizeOverLifetime": [ { "t": 0, "value": )" +
                                         std::string(20000, '[') + std::string(20000, ']') + " } ] }");
    Assets::SetRoot(dir.Path());
    SceneManager scenes;
    const json type = "Engine::Render::ParticleSystem";
    const std::string broken = LoadError(scenes, {{"type", type}, {"effect", "Broken"}});
    const std::string notJson = LoadError(scenes, {{"type", type}, {"effect", "NotJson"}});
    const std::string deep = LoadError(scenes, {{"type", type}, {"effect", "Deep"}});
    // Restored before the checks, so the shipped assets are back in place whatever they report.
    Assets::SetRoot(BRIMVALE_ASSETS_DIR);
    EXPECT_NE(deep.find("particles/Deep.json"), std::string::npos) << deep;
    EXPECT_NE(deep.find("nest deeper than"), std::string::npos) << deep;
    EXPECT_NE(broken.find("particles/Broken.json"), std::string::npos) << broken;
    EXPECT_NE(broken.find("'gravity'"), std::string::npos) << broken;
    EXPECT_NE(notJson.find("particles/NotJson.json"), std::string::npos) << notJson;
    EXPECT_NE(notJson.find("not valid JSON"), std::string::npos) << notJson;
}

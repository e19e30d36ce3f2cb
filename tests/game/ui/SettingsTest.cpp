/*
 * Checks the settings panel's buttons against a small scene built from JSON text. The fixture
 * loads that scene with trace capture on, the tests press buttons by object name, and the results
 * are read from the view, the sound player, the button tints and the captured trace lines.
 * Haptics, the audio device and trace capture are shared by the whole process, so each test sets
 * them before loading and puts them back after unloading. Taking the captured lines also empties
 * them, so every count covers only what happened since the last take. The final test needs none of
 * this, as its scene has to fail while loading.
 */
#include "game/ui/SettingsView.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Trace.h"
#include "engine/scene/SceneDataError.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Haptics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/core/SoundPlayer.h"

using Brimvale::Audio::SoundPlayer;
using Brimvale::UI::SettingsView;
using Engine::Color;
using Engine::Services::Haptics;
using nlohmann::json;

namespace {

// These two must match _enabledColor and _disabledColor in kPanel, since the tint tests compare
// them exactly.
const Color kOn{1, 1, 1, 1};
const Color kOff{0.4f, 0.4f, 0.4f, 1};

// The panel as a scene file holds it: collapsed, both toggles tinted on, a sound player beside it.
const char* kPanel = R"({
  "objects": [
    { "id": "source", "name": "Sound Player", "components": [
        { "type": "Engine::Audio::AudioSource" },
        { "type": "Brimvale::Audio::SoundPlayer", "_audioSource": "#source", "_waveSound": "sounds/whoosh.wav" } ] },
    { "name": "Settings", "components": [
        { "type": "Brimvale::UI::SettingsView", "_bgCollapsed": "#collapsed", "_bgExpanded": "#expanded",
          "_settingsButton": "#settings", "_soundButton": "#sound", "_hapticButton": "#haptic",
          "_enabledColor": [1, 1, 1, 1], "_disabledColor": [0.4, 0.4, 0.4, 1] } ],
      "children": [
        { "id": "collapsed", "name": "Collapsed" },
        { "id": "expanded", "name": "Expanded", "active": false, "children": [
            { "id": "sound", "name": "Sound Button",
              "components": [ { "type": "Engine::Ui::Image" }, { "type": "Engine::Ui::Button" } ] },
            { "id": "haptic", "name": "Haptic Button",
              "components": [ { "type": "Engine::Ui::Image" }, { "type": "Engine::Ui::Button" } ] } ] },
        { "id": "settings", "name": "Settings Button",
          "components": [ { "type": "Engine::Ui::Image" }, { "type": "Engine::Ui::Button" } ] } ] }
  ] })";

// The scene owns the view and the player. The raw pointers here are only borrowed and end with
// UnloadAll.
class Settings : public ::testing::Test {
protected:
    void SetUp() override {
        Haptics::SetEnabled(true);
        Engine::Audio::AudioDevice::Install(
            Engine::Audio::AudioDevice::Open(Engine::Audio::AudioBackend::Null));
        // Capture is switched on before the load, so lines traced while loading are held as well;
        // the take at the end of SetUp throws them away and lets each test count from zero.
        Engine::Trace::Capture(true);
        scene = &sm.LoadSceneFromData("Main", json::parse(kPanel), "scenes/Test.json");
        view = Find("Settings").GetComponent<SettingsView>();
        player = SoundPlayer::Instance();
        Engine::Trace::TakeCaptured();
    }
    void TearDown() override {
        // The scene goes first, while the audio device its source plays on is still installed.
        sm.UnloadAll();
        Engine::Trace::Capture(false);
        Engine::Audio::AudioDevice::Install(nullptr);
        Haptics::SetEnabled(true);
    }
    // Finds inactive objects too: the tests look up "Expanded" while the panel is collapsed.
    Engine::GameObject& Find(const std::string& name) {
        Engine::GameObject* go = scene->Find(name);
        EXPECT_NE(go, nullptr) << name;
        return *go;
    }
    void Press(const std::string& button) { Find(button).GetComponent<Engine::Ui::Button>()->Click(); }
    Color TintOf(const std::string& button) {
        return Find(button).GetComponent<Engine::Ui::Image>()->GetColor();
    }
    // Adds each comparison as 0 or 1. Every line must have an "event" key, because operator[] on a
    // const json object does not insert a missing one.
    static int Count(const std::vector<json>& lines, const std::string& event) {
        int n = 0;
        for (const json& l : lines) n += l["event"] == event;
        return n;
    }
    Engine::SceneManager sm;
    Engine::Scene* scene = nullptr;
    SettingsView* view = nullptr;
    SoundPlayer* player = nullptr;
};

}  // namespace

TEST_F(Settings, SettingsButtonExpandsThenCollapses) {
    ASSERT_NE(view, nullptr);
    Press("Settings Button");
    EXPECT_TRUE(view->IsExpanded());
    EXPECT_TRUE(Find("Expanded").ActiveSelf());
    EXPECT_FALSE(Find("Collapsed").ActiveSelf());
    Press("Settings Button");
    EXPECT_FALSE(view->IsExpanded());
    EXPECT_FALSE(Find("Expanded").ActiveSelf());
    EXPECT_TRUE(Find("Collapsed").ActiveSelf());
}

TEST_F(Settings, SoundOnPlaysTheWaveSoundAtARaisedPitch) {
    ASSERT_NE(player, nullptr);
    // No frame runs between the plays, so all twenty voices are still active at the end, and
    // twenty draws are plenty to show that the pitch varies.
    for (int i = 0; i < 20; ++i) player->PlayWaveSound();
    auto lines = Engine::Trace::TakeCaptured();
    ASSERT_EQ(Count(lines, "sound_played"), 20);
    // Both start outside the expected range of 1 to 1.25, so the first event replaces them.
    // Pitches of 1.1 and 1.2 would leave lowest at 1.1 and highest at 1.2.
    float lowest = 2, highest = 0;
    for (const json& l : lines) {
        if (l["event"] != "sound_played") continue;
        EXPECT_EQ(l["clip"], "sounds/whoosh.wav");
        lowest = std::min(lowest, l["pitch"].get<float>());
        highest = std::max(highest, l["pitch"].get<float>());
    }
    EXPECT_GE(lowest, 1.0f);
    EXPECT_LE(highest, 1.25f);
    EXPECT_LT(lowest, highest);                                           // drawn afresh for every sound
    EXPECT_EQ(Engine::Audio::AudioDevice::Current().ActiveVoices(), 20);  // overlapping one-shots
}

TEST_F(Settings, SoundOffPlaysNothingAndLeavesThePitch) {
    Find("Expanded").SetActive(true);  // the toggles are pressable only while the panel is open
    Press("Sound Button");
    EXPECT_FALSE(player->SoundEnabled);
    EXPECT_EQ(TintOf("Sound Button"), kOff);
    // 0.7 lies outside the range a played sound draws from, so finding it unchanged shows that no
    // pitch was drawn.
    player->Source()->SetPitch(0.7f);
    player->PlayWaveSound();
    // Covers the tap that turned sound off as well as the explicit play, since nothing has been
    // taken since SetUp.
    EXPECT_EQ(Count(Engine::Trace::TakeCaptured(), "sound_played"), 0);
    EXPECT_FLOAT_EQ(player->Source()->Pitch(), 0.7f);

    Press("Sound Button");
    EXPECT_TRUE(player->SoundEnabled);
    EXPECT_EQ(TintOf("Sound Button"), kOn);
    // The tap plays its own sound once sound is on again. Taking the lines here keeps it out of
    // the next count.
    EXPECT_EQ(Count(Engine::Trace::TakeCaptured(), "sound_played"), 1) << "the tap that turned sound on";
    player->PlayWaveSound();
    EXPECT_EQ(Count(Engine::Trace::TakeCaptured(), "sound_played"), 1);
}

TEST_F(Settings, FirstHapticPressTurnsHapticsOff) {
    Find("Expanded").SetActive(true);
    Press("Haptic Button");
    EXPECT_FALSE(view->HapticEnabled());
    EXPECT_FALSE(Haptics::Enabled());
    EXPECT_EQ(TintOf("Haptic Button"), kOff);
    // While haptics are off, a request returns false and leaves no trace line.
    EXPECT_FALSE(Haptics::Light());
    EXPECT_EQ(Count(Engine::Trace::TakeCaptured(), "haptic"), 0);

    Press("Haptic Button");
    EXPECT_TRUE(Haptics::Enabled());
    EXPECT_EQ(TintOf("Haptic Button"), kOn);
    EXPECT_TRUE(Haptics::Medium());
    // The sound toggle was never touched.
    EXPECT_TRUE(player->SoundEnabled);
    EXPECT_EQ(TintOf("Sound Button"), Color(1, 1, 1, 1));
}

TEST_F(Settings, DisabledPanelIgnoresItsButtons) {
    view->SetEnabled(false);
    Press("Settings Button");
    EXPECT_FALSE(view->IsExpanded());
    // A press made while disabled must be dropped, not kept for later: if it counted too, the next
    // press would be the second toggle and leave the panel collapsed.
    view->SetEnabled(true);
    Press("Settings Button");
    EXPECT_TRUE(view->IsExpanded());
}

TEST(SettingsData, MissingReferencesNameTheirField) {
    Engine::SceneManager sm;
    json data = json::parse(R"({"objects": [{"name": "Settings", "components": [
        {"type": "Brimvale::UI::SettingsView", "_bgCollapsed": null}]}]})");
    try {
        sm.LoadSceneFromData("Bad", data, "scenes/Bad.json");
        // FAIL returns from the test rather than throwing, so the handler below runs only for an
        // error from the load.
        FAIL() << "loaded";
    } catch (const Engine::SceneDataError& e) {
        EXPECT_NE(std::string(e.what()).find("_bgCollapsed"), std::string::npos) << e.what();
    }
}

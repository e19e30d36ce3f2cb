// The game's short sounds: each effect plays its clip through the sound player's source at a
// pitch of its own, only while sound is on, and every interface tap sounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/scene/SceneDataError.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Button.h"
#include "game/core/SoundPlayer.h"

using Brimvale::Audio::ESound;
using Brimvale::Audio::SoundPlayer;
using nlohmann::json;

namespace {

// Builds a scene with a sound player and a button. `extra` is merged into the player's component:
// a new key is added and an existing one replaced, which lets a test spoil a single field.
// "#source" points to the object with that id, the same one that holds the player. Only the wave's
// clip is named here, so the clips expected for the other effects are the player's own defaults.
json PlayerScene(json extra = json::object()) {
    json player = {{"type", "Brimvale::Audio::SoundPlayer"},
                   {"_audioSource", "#source"},
                   {"_waveSound", "sounds/whoosh.wav"}};
    player.update(extra);
    return {{"objects",
             {{{"id", "source"},
               {"name", "Sound Player"},
               {"components", {{{"type", "Engine::Audio::AudioSource"}}, player}}},
              {{"name", "Play Button"},
               {"components", {{{"type", "Engine::Ui::Image"}}, {{"type", "Engine::Ui::Button"}}}}}}}};
}

// Runs the player on the null audio backend and judges it by the trace: "sound" lines carry the
// effect's name, "sound_played" lines the clip and pitch.
class SoundEffects : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Audio::AudioDevice::Install(
            Engine::Audio::AudioDevice::Open(Engine::Audio::AudioBackend::Null));
        Engine::Trace::Capture(true);
        scene = &sm.LoadSceneFromData("Main", PlayerScene(), "scenes/Test.json");
        player = SoundPlayer::Instance();
        // Drops whatever loading the scene traced, so a test counts only its own lines.
        Engine::Trace::TakeCaptured();
    }
    void TearDown() override {
        // The scene's audio source goes before the device it was loaded with is taken away.
        sm.UnloadAll();
        Engine::Trace::Capture(false);
        Engine::Audio::AudioDevice::Install(nullptr);
    }
    // Picks out the lines of one event. Taking the captured lines also empties the capture, so a
    // test that needs two kinds of event takes them once and filters the copy twice. Each line
    // must have an "event" key, as reading a missing key of a const json is undefined.
    static std::vector<json> Of(const std::vector<json>& lines, const std::string& event) {
        std::vector<json> out;
        for (const json& l : lines)
            if (l["event"] == event) out.push_back(l);
        return out;
    }
    void Tap() { scene->Find("Play Button")->GetComponent<Engine::Ui::Button>()->Click(); }
    Engine::SceneManager sm;
    Engine::Scene* scene = nullptr;
    SoundPlayer* player = nullptr;
};

}  // namespace

TEST_F(SoundEffects, EachEffectPlaysItsClipAndLeavesTheSourcesPitch) {
    struct Case {
        ESound sound;
        const char* name;
        const char* clip;
    } cases[] = {{ESound::Strike, "strike", "sounds/strike.wav"},
                 {ESound::Hit, "hit", "sounds/thud.wav"},
                 {ESound::Coin, "coin", "sounds/tick.wav"},
                 {ESound::Death, "death", "sounds/death.wav"},
                 {ESound::Tap, "tap", "sounds/tap.wav"}};
    ASSERT_NE(player, nullptr);
    // Any value other than 1 would do: a player that put the pitch back to 1 instead of to what it
    // was would then be caught.
    player->Source()->SetPitch(1.1f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No frame passes between the plays, so eight "sound_played" lines mean that no play was
        // dropped because another had just begun.
        for (int i = 0; i < 8; ++i) player->Play(c.sound);
        auto lines = Engine::Trace::TakeCaptured();
        auto played = Of(lines, "sound_played");
        ASSERT_EQ(played.size(), 8u) << "overlapping one-shots";
        ASSERT_EQ(Of(lines, "sound").size(), 8u);
        EXPECT_EQ(Of(lines, "sound")[0]["name"], c.name);
        // Both start outside the allowed 0.85 to 1.2, so the first line read replaces them.
        float lowest = 9, highest = 0;
        for (const json& l : played) {
            EXPECT_EQ(l["clip"], c.clip);
            lowest = std::min(lowest, l["pitch"].get<float>());
            highest = std::max(highest, l["pitch"].get<float>());
        }
        EXPECT_GE(lowest, 0.85f);
        EXPECT_LE(highest, 1.2f);
        // The tap is left out: its pitch has to stay in range but need not vary.
        if (c.sound != ESound::Tap) {
            EXPECT_LT(lowest, highest) << "repeats vary";
        }
        EXPECT_FLOAT_EQ(player->Source()->Pitch(), 1.1f) << "the wave's pitch is not disturbed";
    }
}

TEST_F(SoundEffects, SoundOffSilencesEveryEffectAndTheTaps) {
    player->SoundEnabled = false;
    for (ESound s : {ESound::Strike, ESound::Hit, ESound::Coin, ESound::Death, ESound::Tap}) player->Play(s);
    // Goes through the button, unlike the direct Play calls above, so the tap's own route to the
    // player is silenced too.
    Tap();
    auto lines = Engine::Trace::TakeCaptured();
    EXPECT_TRUE(Of(lines, "sound_played").empty());
    EXPECT_TRUE(Of(lines, "sound").empty());
    EXPECT_EQ(Of(lines, "ui_click").size(), 1u) << "the tap itself still works";
}

TEST_F(SoundEffects, EveryButtonTapSoundsWhileThePlayerIsEnabled) {
    Tap();
    auto sounds = Of(Engine::Trace::TakeCaptured(), "sound");
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0]["name"], "tap");

    // Unlike SoundEnabled, this switches off the component itself. The first tap's lines were
    // already taken, so a "sound" line found below could come only from the second tap.
    player->SetEnabled(false);
    Tap();
    EXPECT_TRUE(Of(Engine::Trace::TakeCaptured(), "sound").empty()) << "a disabled player hears no taps";
}

// Seeding twice with 5 gives the same sequence. Had Play drawn its pitch from Engine::Random, the
// value read after the two effects would be a later one of that sequence, not the first.
TEST_F(SoundEffects, EffectsLeaveTheGamesRandomSequenceAlone) {
    Engine::Random::Seed(5);
    const float first = Engine::Random::Value();
    Engine::Random::Seed(5);
    player->Play(ESound::Hit);
    player->Play(ESound::Coin);
    EXPECT_EQ(Engine::Random::Value(), first) << "a seeded run plays out the same with sound on or off";
}

// The error has to come while the scene loads and name the field, not wait until the first coin is
// played.
TEST_F(SoundEffects, ANamedSoundFileThatIsMissingFailsTheRead) {
    try {
        sm.LoadSceneFromData("Bad", PlayerScene({{"_coinSound", "sounds/nothing.wav"}}), "scenes/Bad.json");
        ADD_FAILURE() << "a missing file was taken";
    } catch (const Engine::SceneDataError& e) {
        EXPECT_NE(std::string(e.what()).find("_coinSound"), std::string::npos) << e.what();
    }
}

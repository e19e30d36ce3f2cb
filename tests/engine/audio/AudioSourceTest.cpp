/*
 * Checks AudioSource from both ends: the sound and trace lines its one-shots produce, and the
 * pitch and volume it takes from setters or scene data. Each test installs a NullAudioDevice as
 * the current audio device, so a PlayOneShot on a source ends up in a mix the test can render and
 * inspect. Trace capture and the warning count are shared by the whole process, so SetUp starts
 * them afresh and TearDown ends the capture and uninstalls the device.
 */
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/audio/detail/NullAudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/scene/SceneDataError.h"
#include "engine/scene/SceneManager.h"

namespace Engine::Audio {
namespace {

// Owns the scenes and a view of the installed device; the tests reach the device through that
// view, not through the source.
class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto device = std::make_unique<NullAudioDevice>();
        // Install takes the ownership, so this raw pointer is kept for the tests and must not be
        // used once TearDown has replaced the device.
        _device = device.get();
        AudioDevice::Install(std::move(device));
        Trace::Capture(true);
        Log::ResetCounts();
    }
    void TearDown() override {
        Trace::Capture(false);
        AudioDevice::Install(nullptr);
    }

    AudioSource& NewSource() {
        return *_scenes.CreateScene("Test").CreateObject("Speaker").AddComponent<AudioSource>();
    }
    // Scene data with one AudioSource carrying `settings`.
    static nlohmann::json SceneWith(nlohmann::json settings) {
        // `settings` is a copy, so the caller's object is not changed by adding the type.
        settings["type"] = "Engine::Audio::AudioSource";
        return {{"objects", {{{"name", "Speaker"}, {"components", {settings}}}}}};
    }

    SceneManager _scenes;
    NullAudioDevice* _device = nullptr;
    // 1000 stereo frames, both channels at 0.5.
    AudioClip _clip = AudioClip::FromFrames("sounds/test.wav", std::vector<float>(2 * 1000, 0.5f));
};

TEST_F(AudioSourceTest, OneShotsUseTheSourcePitchAndVolumeAndOverlap) {
    AudioSource& source = NewSource();
    source.SetPitch(1.25f);
    source.SetVolume(0.5f);
    EXPECT_TRUE(source.PlayOneShot(_clip));
    // Changing the pitch now must not touch the one-shot already playing, which keeps 1.25 and
    // ends after 1000 / 1.25 = 800 frames.
    source.SetPitch(1.0f);
    // The call's volume multiplies the source's: 0.5 * 0.5 gives this voice a gain of 0.25.
    EXPECT_TRUE(source.PlayOneShot(_clip, 0.5f));
    EXPECT_EQ(_device->ActiveVoices(), 2);

    auto out = _device->Render(1000);
    EXPECT_FLOAT_EQ(out[0], 0.375f);        // 0.5 * 0.5 + 0.5 * 0.25
    EXPECT_FLOAT_EQ(out[2 * 900], 0.125f);  // the 1.25 one-shot ended after 800 frames

    auto lines = Trace::TakeCaptured();
    // One line per one-shot, in the order they were played.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "sound_played");
    EXPECT_EQ(lines[0]["clip"], "sounds/test.wav");
    EXPECT_DOUBLE_EQ(lines[0]["pitch"].get<double>(), 1.25);
    EXPECT_DOUBLE_EQ(lines[1]["pitch"].get<double>(), 1.0);
}

TEST_F(AudioSourceTest, DisabledOrInactiveSourcePlaysNothing) {
    AudioSource& source = NewSource();
    source.SetEnabled(false);
    EXPECT_FALSE(source.PlayOneShot(_clip));
    // Enabled again, so that the next refusal is due to the inactive object alone.
    source.SetEnabled(true);
    source.gameObject().SetActive(false);
    EXPECT_FALSE(source.PlayOneShot(_clip));
    EXPECT_FALSE(source.PlayOneShot(AudioClip()));
    EXPECT_EQ(_device->ActiveVoices(), 0);
    // Each of the three refused calls logs one warning.
    EXPECT_EQ(Log::WarningCount(), 3);
}

TEST_F(AudioSourceTest, PitchMustBeAboveZeroAndVolumeIsClamped) {
    AudioSource& source = NewSource();
    // The comparison with zero alone would let infinity through, so it is tried along with NaN. A
    // refused value leaves the default pitch of 1 in place.
    for (float bad : {0.0f, -2.0f, NAN, INFINITY}) EXPECT_THROW(source.SetPitch(bad), std::invalid_argument);
    EXPECT_EQ(source.Pitch(), 1.0f);
    // Out-of-range volumes are pulled into 0 to 1 without an exception, unlike a bad pitch.
    source.SetVolume(3);
    EXPECT_EQ(source.Volume(), 1.0f);
    source.SetVolume(-1);
    EXPECT_EQ(source.Volume(), 0.0f);
}

TEST_F(AudioSourceTest, ReadsPitchAndVolumeFromSceneData) {
    Scene& scene =
        _scenes.LoadSceneFromData("A", SceneWith({{"pitch", 1.5}, {"volume", 0.25}}), "scenes/A.json");
    auto* source = scene.Find("Speaker")->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_FLOAT_EQ(source->Pitch(), 1.5f);
    EXPECT_FLOAT_EQ(source->Volume(), 0.25f);

    // No settings besides the type: the pitch falls back to 1.
    Scene& defaults = _scenes.LoadSceneFromData("B", SceneWith(nlohmann::json::object()), "scenes/B.json");
    EXPECT_FLOAT_EQ(defaults.Find("Speaker")->GetComponent<AudioSource>()->Pitch(), 1.0f);
}

TEST_F(AudioSourceTest, BadSceneSettingsFailNamingTheField) {
    // A volume of 1.5 is an error in scene data, although SetVolume would clamp it.
    const std::pair<nlohmann::json, const char*> cases[] = {
        {{{"pitch", 0}}, "pitch"},
        {{{"pitch", "high"}}, "pitch"},
        {{{"volume", 1.5}}, "volume"},
    };
    int n = 0;
    for (const auto& [settings, field] : cases) {
        // Gives every case a scene name and path of its own.
        const std::string name = "Bad" + std::to_string(n++);
        try {
            _scenes.LoadSceneFromData(name, SceneWith(settings), "scenes/" + name + ".json");
            ADD_FAILURE() << settings.dump() << " loaded";
        } catch (const SceneDataError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(field), std::string::npos) << what;
            EXPECT_NE(what.find("Speaker"), std::string::npos) << what;
        }
    }
}

}  // namespace
}  // namespace Engine::Audio

/*
 * Checks the audio device that needs no hardware: it mixes one-shots like a real output, but time
 * passes in it through Render or Update calls. Render returns the mixed samples, whereas Update
 * moves the voices on by a span in seconds. Each accepted one-shot leaves a trace line and each
 * refused one a warning, so the fixture captures the trace and resets the warning count before
 * every test.
 */
#include "engine/audio/detail/NullAudioDevice.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/detail/MixFormat.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace Engine::Audio {
namespace {

// Stereo, hence two floats for each frame.
AudioClip Constant(const char* name, size_t frames, float v) {
    return AudioClip::FromFrames(name, std::vector<float>(frames * 2, v));
}

class NullAudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Trace::Capture(true);
        Log::ResetCounts();
    }
    void TearDown() override { Trace::Capture(false); }
};

TEST_F(NullAudioDeviceTest, RendersTheMixOfItsOneShots) {
    NullAudioDevice device;
    EXPECT_TRUE(device.PlayOneShot(Constant("a", 100, 0.25f), 1, 1));
    // Lasts 100 / 2 = 50 frames at a level of 0.5 * 0.5 = 0.25.
    EXPECT_TRUE(device.PlayOneShot(Constant("b", 100, 0.5f), 2, 0.5f));
    device.SetMasterVolume(0.5f);
    auto out = device.Render(100);
    ASSERT_EQ(out.size(), 200u);
    EXPECT_FLOAT_EQ(out[2 * 10], 0.25f);   // (0.25 + 0.25) * 0.5
    EXPECT_FLOAT_EQ(out[2 * 70], 0.125f);  // the pitch-2 voice ended after 50 frames
    EXPECT_EQ(device.ActiveVoices(), 0);
}

TEST_F(NullAudioDeviceTest, UpdateAdvancesVoicesByRealTimeAndPauseHoldsThem) {
    NullAudioDevice device;
    device.PlayOneShot(Constant("a", MixFormat::kSampleRate / 10, 0.5f), 1);  // 0.1 s
    device.SetPaused(true);
    // Ten times the clip's length; without the pause the voice would be over.
    device.Update(1.0f);
    EXPECT_EQ(device.ActiveVoices(), 1);
    device.SetPaused(false);
    for (int i = 0; i < 5; ++i) device.Update(1.0f / 60);  // 0.083 s: still sounding
    EXPECT_EQ(device.ActiveVoices(), 1);
    // The sixth step of 1/60 s completes the clip's 0.1 s.
    device.Update(1.0f / 60);
    EXPECT_EQ(device.ActiveVoices(), 0);
}

TEST_F(NullAudioDeviceTest, TracesEveryOneShotWithClipAndPitch) {
    NullAudioDevice device;
    AudioClip clip = Constant("sounds/whoosh.wav", 10, 0.1f);
    device.PlayOneShot(clip, 1.125f);
    device.PlayOneShot(clip, 1.0f);
    auto lines = Trace::TakeCaptured();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "sound_played");
    EXPECT_EQ(lines[0]["clip"], "sounds/whoosh.wav");
    EXPECT_DOUBLE_EQ(lines[0]["pitch"].get<double>(), 1.125);
    EXPECT_DOUBLE_EQ(lines[1]["pitch"].get<double>(), 1.0);
}

TEST_F(NullAudioDeviceTest, BadOneShotWarnsAndPlaysNothing) {
    NullAudioDevice device;
    EXPECT_FALSE(device.PlayOneShot(AudioClip(), 1));
    // A bad pitch gives false and a warning here, where Mixer::Play throws.
    EXPECT_FALSE(device.PlayOneShot(Constant("a", 10, 0.1f), 0));
    EXPECT_FALSE(device.PlayOneShot(Constant("a", 10, 0.1f), NAN));
    EXPECT_EQ(Log::WarningCount(), 3);
    EXPECT_EQ(device.ActiveVoices(), 0);
    // Other trace events may occur, but none may report a sound that was refused.
    for (const auto& line : Trace::TakeCaptured()) EXPECT_NE(line["event"], "sound_played");
}

TEST_F(NullAudioDeviceTest, CurrentFallsBackToANullDevice) {
    // With nothing installed, Current still has to return a usable device, so callers need no
    // check for a missing one.
    AudioDevice::Install(nullptr);
    EXPECT_TRUE(AudioDevice::Current().IsNull());
    auto sdlOrNull = AudioDevice::Open(AudioBackend::Null);
    EXPECT_TRUE(sdlOrNull->IsNull());
}

}  // namespace
}  // namespace Engine::Audio

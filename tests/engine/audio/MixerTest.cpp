/*
 * Plays synthetic clips through a Mixer and compares the rendered floats with values worked out by
 * hand. Constant clips make levels, lengths and overlaps easy to read off, while ramps and sines
 * show which source position is being read. Time in the mixer moves by rendering: each Render call
 * continues where the last one stopped, so the order and size of the calls decide what a later
 * check sees.
 */
#include "engine/audio/detail/Mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "engine/audio/detail/MixFormat.h"

namespace Engine::Audio {
namespace {

// A clip whose both channels hold `value(i)` at frame i.
template <typename F>
AudioClip MakeClip(size_t frames, F value) {
    std::vector<float> data(frames * 2);
    for (size_t i = 0; i < frames; ++i) data[2 * i] = data[2 * i + 1] = value(i);
    return AudioClip::FromFrames("test", std::move(data));
}

AudioClip Constant(size_t frames, float v) {
    return MakeClip(frames, [v](size_t) { return v; });
}

std::vector<float> Render(Mixer& mixer, int frames) {
    // Prefilled with -9, a value no mix here reaches, so a frame the mixer fails to write stands
    // out instead of passing for silence.
    std::vector<float> out(static_cast<size_t>(frames) * 2, -9.0f);
    mixer.Render(out.data(), frames);
    return out;
}

// Looks at the left channel alone and takes any nonzero sample as sound, so a clip being measured
// must not contain zeros of its own.
int SoundingFrames(const std::vector<float>& out) {
    int n = 0;
    for (size_t i = 0; i < out.size(); i += 2)
        if (out[i] != 0.0f) ++n;
    return n;
}

// A pitch and the number of output frames a 4800-frame clip should last at it: 4800 / 1.25 = 3840.
struct PitchCase {
    float pitch;
    int expectedFrames;  // ceil(4800 / pitch)
};

class MixerPitch : public ::testing::TestWithParam<PitchCase> {};

TEST_P(MixerPitch, ClipLastsItsLengthDividedByPitch) {
    Mixer mixer;
    mixer.Play(Constant(4800, 0.5f), GetParam().pitch, 1);
    // Longer than the slowest case, which needs 9600 frames, so the voice has ended in all of
    // them.
    auto out = Render(mixer, 20000);
    EXPECT_EQ(SoundingFrames(out), GetParam().expectedFrames);
    EXPECT_EQ(mixer.ActiveVoices(), 0);
}

INSTANTIATE_TEST_SUITE_P(Pitches, MixerPitch,
                         ::testing::Values(PitchCase{1.0f, 4800}, PitchCase{1.25f, 3840},
                                           PitchCase{2.0f, 2400}, PitchCase{0.5f, 9600},
                                           PitchCase{0.75f, 6400}));

TEST(Mixer, ResamplesBetweenFramesWithLinearInterpolation) {
    // A ramp read at pitch p gives p * j at output frame j, also between source frames.
    const size_t n = 1000;
    // Frame i holds i / 1000, so an output sample tells the source position it was read from.
    auto ramp = MakeClip(n, [](size_t i) { return static_cast<float>(i) / 1000.0f; });
    for (float pitch : {0.5f, 1.25f}) {
        Mixer mixer;
        mixer.Play(ramp, pitch, 1);
        auto out = Render(mixer, 600);
        // At pitch 1.25 the last frame reads position 599 * 1.25 = 748.75, still inside the
        // 1000-frame ramp.
        for (int j = 0; j < 600; ++j) {
            // At pitch 0.5, output frame 1 lies halfway between source frames 0 and 1 and must be
            // 0.0005.
            const float expected = pitch * static_cast<float>(j) / 1000.0f;
            ASSERT_NEAR(out[2 * j], expected, 1e-5f) << "pitch " << pitch << " frame " << j;
            ASSERT_NEAR(out[2 * j + 1], expected, 1e-5f);
        }
    }
}

TEST(Mixer, HigherPitchRaisesFrequency) {
    // 480 Hz at pitch 1.25 must sound at 600 Hz: count zero crossings over one second.
    const double hz = 480;
    // Two seconds long, because one second of output at pitch 1.25 uses up 1.25 seconds of the
    // clip.
    auto sine = MakeClip(MixFormat::kSampleRate * 2, [hz](size_t i) {
        return static_cast<float>(
            0.5 *
            std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / MixFormat::kSampleRate + 0.1));
    });
    Mixer mixer;
    mixer.Play(sine, 1.25f, 1);
    auto out = Render(mixer, MixFormat::kSampleRate);
    int crossings = 0;
    // Compares each left sample with the one a frame earlier, two floats back, and counts changes
    // of sign.
    for (size_t i = 2; i < out.size(); i += 2)
        if ((out[i - 2] < 0) != (out[i] < 0)) ++crossings;
    // A sine crosses zero twice per cycle, so 600 Hz gives about 1200 crossings.
    EXPECT_NEAR(crossings / 2.0, 600.0, 1.0);
}

TEST(Mixer, OverlappingVoicesAddUpAndEndSeparately) {
    Mixer mixer;
    mixer.Play(Constant(100, 0.25f), 1, 1);
    mixer.Play(Constant(50, 0.5f), 1, 0.5f);
    EXPECT_EQ(mixer.ActiveVoices(), 2);
    auto out = Render(mixer, 200);
    EXPECT_FLOAT_EQ(out[0], 0.5f);  // 0.25 + 0.5 * 0.5
    EXPECT_FLOAT_EQ(out[2 * 48], 0.5f);
    EXPECT_FLOAT_EQ(out[2 * 60], 0.25f);  // the short voice has ended
    EXPECT_FLOAT_EQ(out[2 * 150], 0.0f);
    EXPECT_EQ(mixer.ActiveVoices(), 0);
}

TEST(Mixer, LoudOverlapsAreLimitedBelowFullScaleAndQuietOnesPassUntouched) {
    Mixer mixer;
    // Twelve loud sounds at once, each a tone at 0.8: their sum would reach 9.6.
    for (int v = 0; v < 12; ++v)
        mixer.Play(MakeClip(4800, [v](size_t i) { return 0.8f * std::sin(0.05f * (v + 1) * i); }), 1, 1);
    auto loud = Render(mixer, 4800);
    // The loudest sample of either channel and either sign.
    float peak = 0;
    for (float s : loud) peak = std::max(peak, std::abs(s));
    EXPECT_LE(peak, Mixer::kLimiterCeiling + 1e-6f) << "nothing reaches the clamp";
    EXPECT_GT(peak, 0.5f) << "limited, not silenced";

    // Once the loud mix has gone and the limiter has let go, a quiet sound is its own level,
    // scaled by the master volume alone.
    Render(mixer, 48000);
    // Ten frames, of which the next two calls read one each, so the same voice is still sounding
    // when the master volume changes.
    mixer.Play(Constant(10, 0.3f), 1, 1);
    EXPECT_FLOAT_EQ(Render(mixer, 1)[0], 0.3f);
    mixer.SetMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(Render(mixer, 1)[0], 0.15f);
    // Above the range, so it is brought down to 1.
    mixer.SetMasterVolume(7);
    EXPECT_EQ(mixer.MasterVolume(), 1.0f);
}

TEST(Mixer, VoiceCapStealsTheOldestVoice) {
    // Room for two voices, one fewer than are played below.
    Mixer mixer(2);
    mixer.Play(Constant(100, 0.125f), 1, 1);
    mixer.Play(Constant(100, 0.25f), 1, 1);
    // A third voice is not refused: the first one has to make way for it.
    mixer.Play(Constant(100, 0.5f), 1, 1);
    EXPECT_EQ(mixer.ActiveVoices(), 2);
    // 0.25 + 0.5 are left; with the first voice still in the mix it would be 0.875.
    EXPECT_FLOAT_EQ(Render(mixer, 1)[0], 0.75f);  // the 0.125 voice was cut off
}

TEST(Mixer, PauseIsSilentAndResumesWhereItStopped) {
    Mixer mixer;
    mixer.Play(MakeClip(100, [](size_t i) { return static_cast<float>(i) / 100.0f; }), 1, 1);
    // Takes the voice to source frame 10, where the pause must hold it.
    Render(mixer, 10);
    mixer.SetPaused(true);
    auto paused = Render(mixer, 50);
    // A paused mixer still fills the buffer with zeros; untouched samples would hold -9 and count
    // as sounding.
    EXPECT_EQ(SoundingFrames(paused), 0);
    EXPECT_EQ(mixer.ActiveVoices(), 1);
    mixer.SetPaused(false);
    // The next frame is number 10 of the ramp, 10 / 100, so the 50 paused frames did not move the
    // voice on.
    EXPECT_FLOAT_EQ(Render(mixer, 1)[0], 0.10f);
}

TEST(Mixer, RejectsBadPitchAndIgnoresEmptyClips) {
    Mixer mixer;
    for (float pitch : {0.0f, -1.0f, NAN, INFINITY})
        EXPECT_THROW(mixer.Play(Constant(10, 1), pitch, 1), std::invalid_argument) << pitch;
    // A clip without samples is no error, unlike a bad pitch: Play returns normally and adds no
    // voice.
    mixer.Play(AudioClip(), 1, 1);
    mixer.Play(AudioClip::FromFrames("empty", {}), 1, 1);
    EXPECT_EQ(mixer.ActiveVoices(), 0);
}

TEST(Mixer, StopAllSilencesEveryVoice) {
    Mixer mixer;
    mixer.Play(Constant(100, 0.5f), 1, 1);
    mixer.Play(Constant(100, 0.5f), 1.5f, 1);
    // The voices are gone at once, without a Render in between to let them finish.
    mixer.StopAll();
    EXPECT_EQ(mixer.ActiveVoices(), 0);
    EXPECT_EQ(SoundingFrames(Render(mixer, 10)), 0);
}

}  // namespace
}  // namespace Engine::Audio

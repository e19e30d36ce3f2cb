/*
 * Builds WAV files in memory, byte by byte, and checks how AudioClip turns them into float
 * samples, refuses malformed ones and shares what it loads by name. The Put helpers append single
 * fields, Wav assembles them into a file around the sample bytes that Repeat supplies, and Decode
 * hands the result to AudioClip::FromWav without touching the disk. Tests that load by name depend
 * on the asset root and the clip cache, which outlive a single test. Their fixture therefore saves
 * and restores the root and clears the cache on both sides of each test.
 */
#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "engine/audio/detail/AudioError.h"
#include "engine/audio/detail/MixFormat.h"
#include "engine/audio/detail/Mixer.h"
#include "engine/core/Assets.h"
#include "engine/scene/SceneDataError.h"
#include "engine/scene/SettingsReader.h"

namespace Engine::Audio {
namespace {

// Encoding tags as they stand in the fmt chunk: the tests pair 1 with 8-bit and 16-bit integer
// samples, and 3 with 32-bit floats.
constexpr uint16_t kPcm = 1, kFloat = 3;

// Low byte first, as RIFF demands, whatever the byte order of the host: 16 is written as 10 00 in
// hex.
void Put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
// Also low byte first: 48000 is 0x0000BB80 and is written as 80 BB 00 00.
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Copies exactly four characters and no terminator, so shorter names must be padded by the caller,
// as in "fmt " with its trailing space.
void PutTag(std::vector<uint8_t>& b, const char* tag) {
    b.insert(b.end(), tag, tag + 4);
}

// A canonical RIFF/WAVE file around raw sample bytes.
std::vector<uint8_t> Wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits,
                         const std::vector<uint8_t>& data) {
    std::vector<uint8_t> b;
    PutTag(b, "RIFF");
    // The RIFF size counts what follows this field: 4 bytes for "WAVE", 8 + 16 for the fmt chunk
    // and 8 for the data chunk's header make 36, plus the samples.
    Put32(b, static_cast<uint32_t>(36 + data.size()));
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    // Size of the fmt body below: 2 + 2 + 4 + 4 + 2 + 2 bytes.
    Put32(b, 16);
    Put16(b, format);
    Put16(b, channels);
    Put32(b, rate);
    // Bytes per second; 16-bit stereo at 48000 gives 48000 * 2 * 16 / 8 = 192000.
    Put32(b, rate * channels * bits / 8);
    // Bytes per frame, one sample for each channel: 2 * 16 / 8 = 4 for 16-bit stereo.
    Put16(b, static_cast<uint16_t>(channels * bits / 8));
    Put16(b, bits);
    PutTag(b, "data");
    // RIFF pads chunks of odd length to an even one. The callers here pass data of even length, so
    // no pad byte is written.
    Put32(b, static_cast<uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// `frame` holds one sample per channel, so {8192, -16384} repeated 480 times is 480 stereo frames,
// or 1920 bytes. Samples are copied as they lie in memory, which matches the WAV byte order on a
// little-endian host.
template <typename T>
std::vector<uint8_t> Repeat(std::vector<T> frame, int times) {
    std::vector<uint8_t> out;
    for (int i = 0; i < times; ++i)
        for (T v : frame) {
            uint8_t raw[sizeof(T)];
            std::memcpy(raw, &v, sizeof(T));
            out.insert(out.end(), raw, raw + sizeof(T));
        }
    return out;
}

// The name is just a label here, as the bytes are passed in directly; the malformed cases look for
// it in the error text.
AudioClip Decode(const std::vector<uint8_t>& bytes) {
    return AudioClip::FromWav("sounds/t.wav", bytes.data(), bytes.size());
}

// The AudioError message of loading `name`, or "loaded" when it loads.
std::string LoadError(const std::string& name) {
    // Other exception types are not caught, so they fail the calling test instead of passing for
    // an error message.
    try {
        AudioClip::Load(name);
        return "loaded";
    } catch (const AudioError& e) {
        return e.what();
    }
}

// One input file with the level expected on each side of the mixer's output. `what` is more than a
// trace label: the test derives the expected channel count from it.
struct FormatCase {
    const char* what;
    std::vector<uint8_t> wav;
    float left, right;
};

// Float samples at the mix rate; a mono file stays mono, which the mixer plays on both sides.
TEST(AudioClip, DecodesEverySupportedSampleFormatToFloatKeepingItsChannels) {
    // Integer samples scale to the range -1 to 1. 8-bit ones are unsigned around 128, so 192
    // becomes (192 - 128) / 128 = 0.5; 16-bit ones are signed, so -16384 / 32768 = -0.5.
    const FormatCase cases[] = {
        {"8-bit mono", Wav(kPcm, 1, 48000, 8, Repeat<uint8_t>({192}, 480)), 0.5f, 0.5f},
        {"16-bit mono", Wav(kPcm, 1, 48000, 16, Repeat<int16_t>({-16384}, 480)), -0.5f, -0.5f},
        {"16-bit stereo", Wav(kPcm, 2, 48000, 16, Repeat<int16_t>({8192, -16384}, 480)), 0.25f, -0.5f},
        {"float mono", Wav(kFloat, 1, 48000, 32, Repeat<float>({0.75f}, 480)), 0.75f, 0.75f},
        {"float stereo", Wav(kFloat, 2, 48000, 32, Repeat<float>({0.5f, -0.25f}, 480)), 0.5f, -0.25f},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.what);
        AudioClip clip = Decode(c.wav);
        ASSERT_EQ(clip.FrameCount(), 480u);
        const AudioClip::Samples& s = *clip.SharedSamples();
        // A new one-channel case must have "mono" in its name, or two channels are expected of it.
        const size_t channels = std::string_view(c.what).find("mono") != std::string_view::npos ? 1 : 2;
        ASSERT_EQ(static_cast<size_t>(s.channels), channels);
        // Samples are stored interleaved: 480 floats for mono, 960 for stereo.
        ASSERT_EQ(s.frames.size(), 480 * channels);
        Mixer mixer;
        mixer.Play(clip, 1.0f, 1.0f);
        // The mixer writes two floats per frame even when the clip is mono.
        std::vector<float> out(2 * 480);
        mixer.Render(out.data(), 480);
        // Frame 100 has its left sample at index 200 and its right one at 201. The input is
        // constant, so the level there is that of the decoded samples.
        EXPECT_NEAR(out[2 * 100], c.left, 1e-3f);
        EXPECT_NEAR(out[2 * 100 + 1], c.right, 1e-3f);
        EXPECT_EQ(clip.Name(), "sounds/t.wav");
    }
}

TEST(AudioClip, ConvertsOtherRatesToTheMixRate) {
    for (uint32_t rate : {22050u, 44100u, 96000u}) {
        // rate / 2 frames last half a second at any rate. Left unconverted, the 11025 frames of
        // the 22050 case would last about 0.23 s at a mix rate of 48000 and miss the tolerance.
        AudioClip clip = Decode(Wav(kPcm, 1, rate, 16, Repeat<int16_t>({1000}, static_cast<int>(rate) / 2)));
        EXPECT_NEAR(clip.Length(), 0.5f, 0.005f) << rate;
    }
}

TEST(AudioClip, MalformedBytesFailNamingTheFile) {
    std::vector<uint8_t> good = Wav(kPcm, 1, 48000, 16, Repeat<int16_t>({1}, 64));
    std::vector<uint8_t> noChannels = good;
    // Offset 22 is the low byte of the channel count: 12 bytes of RIFF header, 8 of chunk header,
    // 2 of encoding. The high byte is 0 already, so the count becomes zero.
    noChannels[22] = 0;
    std::vector<uint8_t> badFormat = good;
    // The encoding's low byte comes right after the 12-byte RIFF header and the 8-byte chunk
    // header.
    badFormat[20] = 0x77;  // no such encoding
    // Well formed as a WAV, so it is the channel count itself that has to be refused.
    std::vector<uint8_t> sixChannels = Wav(kPcm, 6, 48000, 16, Repeat<int16_t>({1, 1, 1, 1, 1, 1}, 8));
    // The empty case passes size 0 with a data pointer that may be null. The cut header ends just
    // after the fmt chunk's size field, before the first of its values.
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"empty", {}},
        {"not RIFF", std::vector<uint8_t>(64, 'x')},
        {"header cut short", std::vector<uint8_t>(good.begin(), good.begin() + 20)},
        {"zero channels", noChannels},
        {"unknown encoding", badFormat},
        {"six channels", sixChannels},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        try {
            Decode(bytes);
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << "decoded";
        } catch (const AudioError& e) {
            EXPECT_NE(std::string(e.what()).find("sounds/t.wav"), std::string::npos) << e.what();
        }
    }
}

// Isolates tests that load by name: each starts with an empty cache, and may swap the asset root
// for a temporary folder that is removed afterwards.
class AudioClipFiles : public ::testing::Test {
protected:
    void SetUp() override {
        _previousRoot = Assets::Root();
        AudioClip::ClearCache();
    }
    void TearDown() override {
        Assets::SetRoot(_previousRoot);
        // Drops clips read from the temporary folder, so a later test cannot be served one under
        // the same name.
        AudioClip::ClearCache();
        // _dir stays empty unless UseAssetFile ran.
        if (!_dir.empty()) std::filesystem::remove_all(_dir);
    }
    // An asset folder of our own holding `bytes` as sounds/<name>.
    void UseAssetFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        // The process id keeps test processes running side by side out of each other's folder. A
        // second call in one test reuses the folder and overwrites a file of the same name.
        _dir = std::filesystem::temp_directory_path() / ("brimvale-audio-" + std::to_string(::getpid()));
        std::filesystem::create_directories(_dir / "sounds");
        // The stream is a temporary, destroyed at the end of this statement; that flushes and
        // closes the file before anything loads it.
        std::ofstream(_dir / "sounds" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        Assets::SetRoot(_dir);
    }

    std::filesystem::path _previousRoot, _dir;
};

TEST_F(AudioClipFiles, LoadsTheGameSoundsOnceAndSharesThem) {
    for (const char* name : {"sounds/whoosh.wav", "sounds/tick.wav", "sounds/thud.wav"}) {
        SCOPED_TRACE(name);
        AudioClip clip = AudioClip::Load(name);
        EXPECT_EQ(clip.Name(), name);
        EXPECT_GT(clip.Length(), 0.05f);
        // Compares the pointers, not the contents: the second load must hand out the very same
        // samples.
        EXPECT_EQ(AudioClip::Load(name).SharedSamples(), clip.SharedSamples());
    }
    EXPECT_NEAR(AudioClip::Load("sounds/whoosh.wav").Length(), 0.4f, 0.01f);
}

TEST_F(AudioClipFiles, MissingOrEscapingFileFailsNamingIt) {
    // A name that does not exist, one that climbs out of the asset root and an absolute one.
    for (const char* name : {"sounds/no-such.wav", "../outside.wav", "/abs.wav"}) {
        const std::string error = LoadError(name);
        // A successful load yields "loaded", which contains none of these names, so it fails here
        // too.
        EXPECT_NE(error.find(name), std::string::npos) << error;
    }
}

TEST_F(AudioClipFiles, MalformedFileFailsNamingItAndIsNotCached) {
    UseAssetFile("broken.wav", std::vector<uint8_t>(100, 0));
    const std::string error = LoadError("sounds/broken.wav");
    EXPECT_NE(error.find("sounds/broken.wav"), std::string::npos) << error;
    EXPECT_NE(error.find("not a readable WAV"), std::string::npos) << error;
    // Same name, now with good bytes, and no ClearCache in between: a remembered failure would
    // show up in the next load.
    UseAssetFile("broken.wav", Wav(kPcm, 1, 48000, 16, Repeat<int16_t>({1}, 48)));
    EXPECT_EQ(AudioClip::Load("sounds/broken.wav").FrameCount(), 48u);
}

TEST_F(AudioClipFiles, SceneFieldsLoadClipsOrFailNamingTheField) {
    const nlohmann::json data = {{"_waveSound", "sounds/whoosh.wav"},
                                 {"_gone", "sounds/gone.wav"},
                                 {"_none", nullptr},
                                 {"_number", 3}};
    SettingsReader reader(data, "scenes/Main.json", "Sound Player", "Brimvale::SoundPlayer", nullptr);
    AudioClip clip;
    AudioClip::Field(reader, "_waveSound", clip);
    EXPECT_EQ(clip.Name(), "sounds/whoosh.wav");
    // Optional accepts both a null value and a missing key and leaves the clip as it was, hence
    // the same name afterwards.
    AudioClip::Optional(reader, "_none", clip);
    AudioClip::Optional(reader, "_absent", clip);
    EXPECT_EQ(clip.Name(), "sounds/whoosh.wav");

    // Three ways to fail: a file that is missing, a value that is not a string, and a key that is
    // not there. Field refuses the last one, which Optional lets pass.
    for (const char* field : {"_gone", "_number", "_absent"}) {
        try {
            AudioClip::Field(reader, field, clip);
            ADD_FAILURE() << field << " read";
        } catch (const SceneDataError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(field), std::string::npos) << what;
            EXPECT_NE(what.find("Sound Player"), std::string::npos) << what;
        }
    }
}

}  // namespace
}  // namespace Engine::Audio

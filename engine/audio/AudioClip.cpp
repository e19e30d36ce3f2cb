/*
 * Turns a WAV file, WAV bytes or ready-made frames into clips that share one immutable block of
 * samples. A load by name tries the cache first, then reads the file, decodes it through FromWav
 * and stores the clip under that name. The scene-data readers go through the same load and report
 * its errors against the field being read.
 */
#include "engine/audio/AudioClip.h"

#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

#include "engine/audio/detail/AudioError.h"
#include "engine/audio/detail/MixFormat.h"
#include "engine/audio/detail/WavDecoder.h"
#include "engine/core/Assets.h"
#include "engine/scene/SettingsReader.h"

namespace Engine::Audio {
namespace {

// Clips are loaded from the main thread only (scene loading), so the cache needs no lock.
std::map<std::string, AudioClip, std::less<>>& Cache() {
    static std::map<std::string, AudioClip, std::less<>> cache;
    return cache;
}

// A rejected path and a failed open both leave here as AudioError, the one type ReadClip catches.
std::vector<char> ReadFile(const std::string& name) {
    std::filesystem::path path;
    try {
        path = Assets::Path(name);
    } catch (const std::invalid_argument& e) {
        throw AudioError(std::string("sound '") + name + "': " + e.what());
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) throw AudioError("sound '" + name + "': cannot open the file (" + path.string() + ")");
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw AudioError("sound '" + name + "': cannot read the file (" + path.string() + ")");
    return bytes;
}

// `out` is assigned only once Load has returned, so a failed load leaves the caller's clip as it
// was.
void ReadClip(const SettingsReader& reader, std::string_view field, AudioClip& out) {
    std::string name;
    reader.Field(field, name);
    try {
        out = AudioClip::Load(name);
    } catch (const AudioError& e) {
        reader.Fail(field, e.what());
    }
}

const std::string kNoName;

}  // namespace

AudioClip AudioClip::Load(const std::string& name) {
    auto& cache = Cache();
    // The key is the exact string, so two spellings of one path load twice and share nothing.
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::vector<char> bytes = ReadFile(name);
    AudioClip clip = FromWav(name, bytes.data(), bytes.size());
    // Reached only after a successful decode: a failed name is not remembered, and the next Load
    // tries the file again.
    cache.emplace(name, clip);
    return clip;
}

AudioClip AudioClip::FromWav(std::string name, const void* bytes, size_t size) {
    DecodedWav wav = DecodeWav(name, bytes, size);
    auto samples = std::make_shared<Samples>();
    // DecodeWav has to run before this move, which may leave `name` empty.
    samples->name = std::move(name);
    samples->frames = std::move(wav.frames);
    samples->channels = wav.channels;
    return AudioClip(std::move(samples));
}

AudioClip AudioClip::FromFrames(std::string name, std::vector<float> interleavedStereo) {
    // An odd count is refused: 5 floats would be two stereo frames and half of a third.
    if (interleavedStereo.size() % MixFormat::kChannels != 0)
        throw std::invalid_argument("sound '" + name + "': interleavedStereo holds a partial frame");
    auto samples = std::make_shared<Samples>();
    samples->name = std::move(name);
    samples->frames = std::move(interleavedStereo);
    return AudioClip(std::move(samples));
}

void AudioClip::ClearCache() {
    Cache().clear();
}

void AudioClip::Field(const SettingsReader& reader, std::string_view field, AudioClip& out) {
    if (!reader.Has(field)) reader.Fail(field, "missing required field");
    ReadClip(reader, field, out);
}

void AudioClip::Optional(const SettingsReader& reader, std::string_view field, AudioClip& out) {
    if (!reader.Has(field) || reader.Raw(field).is_null()) return;
    ReadClip(reader, field, out);
}

const std::string& AudioClip::Name() const {
    return _samples ? _samples->name : kNoName;
}

size_t AudioClip::FrameCount() const {
    // Divides by the clip's own channel count: 96000 floats are 48000 stereo frames (1 s) but
    // 96000 mono frames (2 s).
    return _samples ? _samples->frames.size() / static_cast<size_t>(_samples->channels) : 0;
}

float AudioClip::Length() const {
    return static_cast<float>(FrameCount()) / MixFormat::kSampleRate;
}

}  // namespace Engine::Audio

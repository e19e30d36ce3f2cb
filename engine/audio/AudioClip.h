// A sound ready to play: its name ("sounds/whoosh.wav") and its frames in the mix format. A clip is a
// cheap shared handle; a voice that plays it keeps the frames alive, so dropping a clip while it
// still sounds is safe. Files load once and are shared by every later Load of the same name.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class SettingsReader;
}

namespace Engine::Audio {

class AudioClip {
public:
    /// The immutable sound data a clip shares with the voices that play it.
    struct Samples {
        std::string name;
        std::vector<float> frames;  // `channels` floats a frame (interleaved) at MixFormat::kSampleRate
        int channels = 2;           // 1: mono, played on both sides (a mono file, at half the memory)
    };

    /// No sound: IsValid() is false and playing it does nothing.
    AudioClip() = default;

    /// Loads a WAV file from the asset folder, or returns the already loaded clip of that name.
    /// Throws AudioError naming the file when it is missing, outside the asset folder or malformed.
    static AudioClip Load(const std::string& name);
    /// Decodes WAV bytes held in memory (not cached); `name` appears in errors and the trace.
    static AudioClip FromWav(std::string name, const void* bytes, size_t size);
    /// Wraps frames that are already interleaved stereo at the mix rate (generated sounds).
    static AudioClip FromFrames(std::string name, std::vector<float> interleavedStereo);
    /// Forgets the loaded files; clips already handed out stay valid.
    static void ClearCache();

    /// Scene data: a required string field naming the clip file. Absence or a load error fails the
    /// read with a SceneDataError naming file, object, component and field.
    static void Field(const SettingsReader& reader, std::string_view field, AudioClip& out);
    /// Like Field, but an absent or null field leaves `out` as it was.
    static void Optional(const SettingsReader& reader, std::string_view field, AudioClip& out);

    bool IsValid() const { return _samples != nullptr; }
    explicit operator bool() const { return IsValid(); }
    /// Empty for an invalid clip.
    const std::string& Name() const;
    size_t FrameCount() const;
    /// Seconds at pitch 1.
    float Length() const;
    const std::shared_ptr<const Samples>& SharedSamples() const { return _samples; }

private:
    explicit AudioClip(std::shared_ptr<const Samples> samples) : _samples(std::move(samples)) {}

    std::shared_ptr<const Samples> _samples;
};

}  // namespace Engine::Audio

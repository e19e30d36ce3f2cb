// Mixes one-shot voices into interleaved stereo float frames. Each voice reads its clip at a pitch
// (resampled with linear interpolation: pitch 1.25 plays 1.25 times faster and higher) and a volume;
// voices overlap up to a cap, beyond which the oldest is cut off for the new one. A peak limiter
// keeps the sum under full scale: loud overlaps duck together for a moment instead of clipping.
// Not thread-safe on its own: the device that owns it serialises calls with its output thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace Engine::Audio {

class Mixer {
public:
    static constexpr int kDefaultMaxVoices = 32;
    /// The mix never goes above this (of full scale); quieter mixes pass untouched.
    static constexpr float kLimiterCeiling = 0.98f;
    /// How long the limiter takes to give back most of a gain cut (time constant, s).
    static constexpr float kLimiterReleaseSeconds = 0.08f;

    explicit Mixer(int maxVoices = kDefaultMaxVoices);

    /// Starts a voice at the clip's first frame. `pitch` must be finite and above zero (else
    /// std::invalid_argument); `volume` is clamped to [0, 1]. An invalid or empty clip plays nothing.
    void Play(const AudioClip& clip, float pitch, float volume);
    /// Writes `frames` stereo frames to `out` (2 * frames floats), limited to the ceiling. While
    /// paused it writes silence and the voices keep their place. Allocates nothing.
    void Render(float* out, int frames);
    void StopAll();

    /// Clamped to [0, 1]; scales the whole mix.
    void SetMasterVolume(float volume);
    float MasterVolume() const { return _masterVolume; }
    void SetPaused(bool paused) { _paused = paused; }
    bool Paused() const { return _paused; }

    int ActiveVoices() const;

private:
    struct Voice {
        // Kept after the voice ends so that the output thread never frees memory; the slot's
        // next Play (on the main thread) releases it.
        std::shared_ptr<const AudioClip::Samples> samples;
        double position = 0;  // in source frames
        float pitch = 1;
        float volume = 1;
        uint64_t serial = 0;  // start order, for stealing the oldest
        bool active = false;
    };

    Voice& FreeOrOldestVoice();
    static void MixVoice(Voice& voice, float* out, int frames);
    /// Applies the master volume and the limiter in place.
    void Limit(float* out, int frames);

    std::vector<Voice> _voices;
    uint64_t _nextSerial = 1;
    float _masterVolume = 1;
    float _limiterCut = 0;  // how far below unity the limiter holds the gain
    bool _paused = false;
};

}  // namespace Engine::Audio

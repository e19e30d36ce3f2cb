// The output of headless runs and tests: takes every call the SDL output takes but plays nothing.
// Each frame it mixes the frame's real time into a scratch buffer, so voices end when they would on
// a speaker; tests render the mix into a buffer and read it back.
#pragma once

#include <vector>

#include "engine/audio/AudioDevice.h"

namespace Engine::Audio {

class NullAudioDevice final : public AudioDevice {
public:
    explicit NullAudioDevice(int maxVoices = Mixer::kDefaultMaxVoices) : AudioDevice(maxVoices) {}

    bool IsNull() const override { return true; }
    std::string Describe() const override { return "null device"; }
    /// Mixes and discards the frames that `unscaledDelta` seconds of output would take.
    void Update(float unscaledDelta) override;

    /// Mixes the next `frames` stereo frames (2 * frames floats, interleaved) and returns them.
    std::vector<float> Render(int frames);

private:
    static constexpr int kChunkFrames = 1024;
    double _owedFrames = 0;  // fractional frames carried between updates
    std::vector<float> _scratch = std::vector<float>(static_cast<size_t>(kChunkFrames) * 2);
};

}  // namespace Engine::Audio

// The one sample format inside the audio module: interleaved stereo float frames at a fixed rate.
// Clips are converted to it when they load, so the mixer never converts while it plays.
#pragma once

namespace Engine::Audio {

struct MixFormat {
    static constexpr int kSampleRate = 48000;
    static constexpr int kChannels = 2;
};

}  // namespace Engine::Audio

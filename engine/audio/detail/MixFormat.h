// The one sample format inside the audio module: interleaved stereo float frames at a fixed rate.
// Clips are converted to its rate and to float samples when they load, so the mixer never resamples
// while it plays; a mono clip stays mono (half the memory) and the mixer reads it for both sides.
#pragma once

namespace Engine::Audio {

struct MixFormat {
    static constexpr int kSampleRate = 48000;
    static constexpr int kChannels = 2;
};

}  // namespace Engine::Audio

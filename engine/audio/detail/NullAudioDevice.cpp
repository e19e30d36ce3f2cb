/*
 * Turns elapsed seconds into mixer output that is thrown away, or hands the mix back on request.
 */
#include "engine/audio/detail/NullAudioDevice.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/detail/MixFormat.h"

namespace Engine::Audio {

void NullAudioDevice::Update(float unscaledDelta) {
    if (!std::isfinite(unscaledDelta) || unscaledDelta <= 0) return;
    // 0.0167 s is 801.6 frames: 801 are mixed and 0.6 waits, so the next such update mixes 802.
    _owedFrames += static_cast<double>(unscaledDelta) * MixFormat::kSampleRate;
    int frames = static_cast<int>(_owedFrames);
    _owedFrames -= frames;
    while (frames > 0) {
        // Chunks stay within the scratch buffer: 2500 frames go as 1024, 1024 and 452.
        const int chunk = std::min(frames, kChunkFrames);
        _mixer.Render(_scratch.data(), chunk);
        frames -= chunk;
    }
}

std::vector<float> NullAudioDevice::Render(int frames) {
    std::vector<float> out(static_cast<size_t>(std::max(0, frames)) * MixFormat::kChannels);
    _mixer.Render(out.data(), frames);
    return out;
}

}  // namespace Engine::Audio

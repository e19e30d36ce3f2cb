#include "engine/audio/detail/Mixer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/audio/detail/MixFormat.h"

namespace Engine::Audio {
namespace {

float ClampVolume(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
}

}  // namespace

Mixer::Mixer(int maxVoices) : _voices(static_cast<size_t>(std::max(1, maxVoices))) {}

void Mixer::Play(const AudioClip& clip, float pitch, float volume) {
    if (!std::isfinite(pitch) || pitch <= 0)
        throw std::invalid_argument("pitch must be finite and above zero");
    if (!clip.IsValid() || clip.FrameCount() == 0) return;
    Voice& v = FreeOrOldestVoice();
    v.samples = clip.SharedSamples();
    v.position = 0;
    v.pitch = pitch;
    v.volume = ClampVolume(volume);
    v.serial = _nextSerial++;
    v.active = true;
}

Mixer::Voice& Mixer::FreeOrOldestVoice() {
    Voice* oldest = &_voices.front();
    for (Voice& v : _voices) {
        if (!v.active) return v;
        if (v.serial < oldest->serial) oldest = &v;
    }
    return *oldest;
}

void Mixer::Render(float* out, int frames) {
    if (frames <= 0) return;
    const size_t samples = static_cast<size_t>(frames) * MixFormat::kChannels;
    std::fill(out, out + samples, 0.0f);
    if (_paused) return;
    for (Voice& v : _voices)
        if (v.active) MixVoice(v, out, frames);
    Limit(out, frames);
}

void Mixer::Limit(float* out, int frames) {
    // A peak limiter: the gain drops at once to whatever keeps a frame under the ceiling and
    // recovers smoothly, so loud overlaps get quieter together instead of clipping. Both channels
    // share the gain, so the stereo image stays put.
    // The cut (1 - gain) decays rather than the gain rising: it reaches nothing exactly.
    const float keep = std::exp(-1.0f / (kLimiterReleaseSeconds * MixFormat::kSampleRate));
    for (int i = 0; i < frames; ++i) {
        float& l = out[2 * i];
        float& r = out[2 * i + 1];
        const float peak = std::max(std::abs(l), std::abs(r)) * _masterVolume;
        const float needed = peak > kLimiterCeiling ? 1.0f - kLimiterCeiling / peak : 0.0f;
        _limiterCut = std::max(needed, _limiterCut * keep);
        if (_limiterCut < 1e-5f) _limiterCut = 0;  // far below hearing: unity again
        const float gain = _masterVolume * (1.0f - _limiterCut);
        l = std::clamp(l * gain, -1.0f, 1.0f);
        r = std::clamp(r * gain, -1.0f, 1.0f);
    }
}

void Mixer::MixVoice(Voice& v, float* out, int frames) {
    const float* src = v.samples->frames.data();
    // A mono clip reads its one sample for both sides.
    const size_t channels = static_cast<size_t>(v.samples->channels), right = channels - 1;
    const size_t count = v.samples->frames.size() / channels;
    const double end = static_cast<double>(count);
    for (int i = 0; i < frames && v.position < end; ++i) {
        const size_t k = static_cast<size_t>(v.position);
        const float t = static_cast<float>(v.position - static_cast<double>(k));
        // Past the last frame the clip continues as silence, so its tail fades instead of clicking.
        const bool hasNext = k + 1 < count;
        const float* f0 = src + channels * k;
        const float l0 = f0[0], r0 = f0[right];
        const float l1 = hasNext ? f0[channels] : 0.0f, r1 = hasNext ? f0[channels + right] : 0.0f;
        out[2 * i] += (l0 + (l1 - l0) * t) * v.volume;
        out[2 * i + 1] += (r0 + (r1 - r0) * t) * v.volume;
        v.position += v.pitch;
    }
    if (v.position >= end) v.active = false;
}

void Mixer::StopAll() {
    for (Voice& v : _voices) {
        v.active = false;
        v.samples.reset();
    }
}

void Mixer::SetMasterVolume(float volume) {
    _masterVolume = ClampVolume(volume);
}

int Mixer::ActiveVoices() const {
    return static_cast<int>(
        std::count_if(_voices.begin(), _voices.end(), [](const Voice& v) { return v.active; }));
}

}  // namespace Engine::Audio

/*
 * Gives an object its own pitch and volume for one-shots on the current AudioDevice. Setters and
 * Read keep the pitch finite and above zero and the volume within [0, 1], so PlayOneShot only has
 * to check its own scale.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SettingsReader.h"

namespace Engine::Audio {
namespace {

bool ValidPitch(float pitch) {
    return std::isfinite(pitch) && pitch > 0;
}

}  // namespace

void AudioSource::SetPitch(float pitch) {
    if (!ValidPitch(pitch)) throw std::invalid_argument("pitch");
    _pitch = pitch;
}

void AudioSource::SetVolume(float volume) {
    // Non-finite input is caught first because clamp would let NaN through.
    _volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

bool AudioSource::PlayOneShot(const AudioClip& clip, float volumeScale) {
    if (!IsActiveAndEnabled()) {
        Log::Warning("cannot play '" + clip.Name() + "' on a disabled audio source", gameObject().Name(),
                     TypeName());
        return false;
    }
    // The scale has no upper limit here: volume 0.5 with scale 1.5 asks the device for 0.75.
    const float scale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 0.0f;
    return AudioDevice::Current().PlayOneShot(clip, _pitch, _volume * scale);
}

void AudioSource::Read(SettingsReader& reader) {
    // Starting from the current values makes them the defaults for absent fields.
    float pitch = _pitch, volume = _volume;
    reader.Optional("pitch", pitch);
    reader.Optional("volume", volume);
    if (!ValidPitch(pitch)) reader.Fail("pitch", "must be above zero");
    // Written as a negated range so that NaN, which fails both comparisons, is rejected too.
    if (!(volume >= 0 && volume <= 1)) reader.Fail("volume", "must be between 0 and 1");
    _pitch = pitch;
    _volume = volume;
}

}  // namespace Engine::Audio

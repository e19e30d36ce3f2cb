// A scene object's voice: plays one-shot clips at the source's pitch and volume on the current audio
// device. One-shots overlap freely; changing the pitch affects only sounds started afterwards.
// Scene settings: "pitch" (above zero, default 1) and "volume" (0 to 1, default 1).
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/scene/Component.h"

namespace Engine::Audio {

class AudioSource : public Component {
public:
    float Pitch() const { return _pitch; }
    /// Throws std::invalid_argument ("pitch") unless the value is finite and above zero.
    void SetPitch(float pitch);
    float Volume() const { return _volume; }
    /// Clamped to [0, 1].
    void SetVolume(float volume);

    /// Plays `clip` once at Pitch() and Volume() x `volumeScale`, over whatever already sounds.
    /// A source that is disabled or on an inactive object, or an invalid clip, warns and plays
    /// nothing; the result says whether the sound started.
    bool PlayOneShot(const AudioClip& clip, float volumeScale = 1);

    void Read(SettingsReader& reader) override;

private:
    float _pitch = 1;
    float _volume = 1;
};

}  // namespace Engine::Audio

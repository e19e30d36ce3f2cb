// Plays the wave sound with a slightly random pitch while sound is switched on. The switch lives in
// memory only: every run starts with sound on.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"
#include "game/core/MonoSingleton.h"

namespace Engine::Audio {
class AudioSource;
}

namespace Brimvale::Audio {

class SoundPlayer : public Utilities::MonoSingletonNoCheck<SoundPlayer> {
public:
    /// Lowest and highest pitch of the wave sound.
    static constexpr float kMinPitch = 1.0f;
    static constexpr float kMaxPitch = 1.25f;

    bool SoundEnabled = true;

    /// Settings: "_audioSource" ("#id" of an object with an audio source), "_waveSound" (a sound
    /// file, "sounds/whoosh.wav").
    void Read(Engine::SettingsReader& reader) override;

    /// Plays the wave sound once (over any that still sound) at a random pitch in [1, 1.25] when
    /// sound is on; otherwise does nothing, the pitch included. Meant to be bound to a scene event.
    void PlayWaveSound();

    Engine::Audio::AudioSource* Source() const { return _audioSource.Get(); }
    /// For players built in code.
    void SetSound(Engine::Audio::AudioSource* source, Engine::Audio::AudioClip clip);

private:
    Engine::WeakRef<Engine::Audio::AudioSource> _audioSource;
    Engine::Audio::AudioClip _waveSound;
};

}  // namespace Brimvale::Audio

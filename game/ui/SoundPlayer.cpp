/*
 * Plays one clip at a varying pitch, with the source and clip coming either from the settings or
 * from SetSound.
 */
#include "game/ui/SoundPlayer.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/scene/SettingsReader.h"

namespace Brimvale::Audio {

void SoundPlayer::Read(Engine::SettingsReader& reader) {
    // Starts as null so that a field left unset is caught by the check below.
    Engine::Audio::AudioSource* source = nullptr;
    reader.Field("_audioSource", source);
    if (!source) reader.Fail("_audioSource", "the sound player needs an audio source");
    _audioSource = source;
    Engine::Audio::AudioClip::Field(reader, "_waveSound", _waveSound);
}

void SoundPlayer::SetSound(Engine::Audio::AudioSource* source, Engine::Audio::AudioClip clip) {
    _audioSource = source;
    _waveSound = std::move(clip);
}

void SoundPlayer::PlayWaveSound() {
    if (!SoundEnabled) return;
    Engine::Audio::AudioSource* source = _audioSource.Get();
    if (!source) return;
    // The pitch is set on the source, not the clip, so it has to come before the shot.
    source->SetPitch(Engine::Random::Range(kMinPitch, kMaxPitch));
    source->PlayOneShot(_waveSound);
}

}  // namespace Brimvale::Audio

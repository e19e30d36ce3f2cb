// Plays the game's short sounds while sound is switched on: the wave with a slightly random pitch,
// and the strikes, hits, coin pickups, deaths, interface taps, jumps and their landings, splashes,
// fireworks, the win and the loss, and the super power's charge. The switch lives in memory only:
// every run starts with sound on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/core/Object.h"
#include "engine/rx/Subscription.h"
#include "game/core/MonoSingleton.h"

namespace Engine::Audio {
class AudioSource;
}

namespace Brimvale::Audio {

/// The effects the game's events play, each with a pitch range so repeats do not sound the same.
enum class ESound { Strike, Hit, Coin, Death, Tap, Leap, Land, Splash, Fireworks, Win, Fail, Ready };

class SoundPlayer : public Utilities::MonoSingletonNoCheck<SoundPlayer> {
public:
    /// Lowest and highest pitch of the wave sound.
    static constexpr float kMinPitch = 1.0f;
    static constexpr float kMaxPitch = 1.25f;
    static constexpr int kSoundCount = 12;

    bool SoundEnabled = true;

    /// Settings: "_audioSource" ("#id" of an object with an audio source), "_waveSound" (a sound
    /// file, "sounds/whoosh.wav"); optional "_strikeSound", "_hitSound", "_coinSound",
    /// "_deathSound", "_tapSound", "_leapSound", "_landSound", "_splashSound", "_fireworksSound",
    /// "_winSound", "_failSound", "_readySound" (defaults: DefaultFile). A default file that is
    /// missing leaves its effect silent with a warning; a named file that is missing fails the read.
    void Read(Engine::SettingsReader& reader) override;
    /// Every interface button's click plays the tap while enabled.
    void OnEnable() override;
    void OnDisable() override;

    /// Plays the wave sound once (over any that still sound) at a random pitch in [1, 1.25] when
    /// sound is on, and writes the trace event "sound" {name: "wave"}; otherwise does nothing, the
    /// pitch included. Every wave plays it as it spawns.
    void PlayWaveSound();
    /// Plays an effect once at a random pitch of its range when sound is on, and writes the trace
    /// event "sound" {name}. The source's pitch is left as it was, so the wave keeps its own.
    void Play(ESound sound);
    /// Play on the scene's sound player, if there is one (the hooks of the game's events).
    static void PlayIfAny(ESound sound);

    static std::string_view Name(ESound sound);
    /// "sounds/strike.wav" and so on.
    static std::string DefaultFile(ESound sound);
    const Engine::Audio::AudioClip& Clip(ESound sound) const { return _effects[static_cast<int>(sound)]; }

    Engine::Audio::AudioSource* Source() const { return _audioSource.Get(); }
    /// For players built in code.
    void SetEffect(ESound sound, Engine::Audio::AudioClip clip) {
        _effects[static_cast<int>(sound)] = std::move(clip);
    }

private:
    /// Uniform in [0, 1).
    float NextPitchDraw();

    Engine::WeakRef<Engine::Audio::AudioSource> _audioSource;
    Engine::Audio::AudioClip _waveSound;
    Engine::Audio::AudioClip _effects[kSoundCount];
    Engine::SubscriptionBag _lifetimeDisposables;
    uint32_t _pitchState = 0x2545f491u;
};

}  // namespace Brimvale::Audio

/*
 * Keeps one table row per ESound, from which it takes the effect's trace name, settings key,
 * default file and pitch range. Read fills the clips and the source before anything can play. Play
 * and PlayWaveSound then share that one source and one pitch generator, and both stop early when
 * sound is off or the source or clip is missing. Button clicks reach Play through a subscription
 * held only between OnEnable and OnDisable.
 */
#include "game/core/SoundPlayer.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SettingsReader.h"
#include "engine/ui/Button.h"

namespace Brimvale::Audio {

namespace {

struct Effect {
    std::string_view name;
    std::string_view field;
    std::string_view file;
    float minPitch, maxPitch;
};

// Hits and coins are the sounds heard most often in a row: theirs vary the most.
constexpr Effect kEffects[SoundPlayer::kSoundCount] = {
    {"strike", "_strikeSound", "strike", 0.92f, 1.08f},
    {"hit", "_hitSound", "thud", 0.85f, 1.15f},
    {"coin", "_coinSound", "tick", 0.95f, 1.2f},
    {"death", "_deathSound", "death", 0.9f, 1.05f},
    {"tap", "_tapSound", "tap", 1.0f, 1.0f},
    {"leap", "_leapSound", "leap", 0.95f, 1.05f},
    {"land", "_landSound", "land", 0.9f, 1.05f},
    {"splash", "_splashSound", "splash", 0.85f, 1.15f},
    {"fireworks", "_fireworksSound", "fireworks", 0.95f, 1.05f},
    {"win", "_winSound", "win", 1.0f, 1.0f},
    {"fail", "_failSound", "fail", 1.0f, 1.0f},
    {"ready", "_readySound", "ready", 1.0f, 1.0f},
};

// The enumerator's number is the row index, with no range check, so the rows of kEffects must stay
// in the order of ESound and number kSoundCount.
const Effect& Of(ESound sound) {
    return kEffects[static_cast<int>(sound)];
}

}  // namespace

std::string_view SoundPlayer::Name(ESound sound) {
    return Of(sound).name;
}

std::string SoundPlayer::DefaultFile(ESound sound) {
    return "sounds/" + std::string(Of(sound).file) + ".wav";
}

void SoundPlayer::Read(Engine::SettingsReader& reader) {
    Engine::Audio::AudioSource* source = nullptr;
    reader.Field("_audioSource", source);
    if (!source) reader.Fail("_audioSource", "the sound player needs an audio source");
    _audioSource = source;
    Engine::Audio::AudioClip::Field(reader, "_waveSound", _waveSound);
    for (int i = 0; i < kSoundCount; ++i) {
        const auto sound = static_cast<ESound>(i);
        if (reader.Has(Of(sound).field)) {
            Engine::Audio::AudioClip::Field(reader, Of(sound).field, _effects[i]);
            continue;
        }
        // A failed default load leaves this clip as it was and the loop goes on to the next
        // effect; Play returns early on an empty clip.
        try {
            _effects[i] = Engine::Audio::AudioClip::Load(DefaultFile(sound));
        } catch (const std::exception& e) {
            Engine::Log::Warning(
                std::string("the ") + std::string(Of(sound).name) + " sound stays silent: " + e.what(),
                gameObject().Name(), "Brimvale::Audio::SoundPlayer");
        }
    }
}

void SoundPlayer::OnEnable() {
    // The callback captures this, so OnDisable must drop the subscription; without that, each new
    // enable would add another tap per click.
    _lifetimeDisposables += Engine::Ui::Button::OnAnyClick().Subscribe([this] { Play(ESound::Tap); });
}

void SoundPlayer::OnDisable() {
    _lifetimeDisposables.Clear();
}

void SoundPlayer::PlayWaveSound() {
    if (!SoundEnabled) return;
    Engine::Audio::AudioSource* source = _audioSource.Get();
    if (!source || !_waveSound) return;
    // A draw of 0.5 gives 1 + 0.25 * 0.5 = 1.125. This pitch stays on the source after the call,
    // unlike in Play.
    source->SetPitch(kMinPitch + (kMaxPitch - kMinPitch) * NextPitchDraw());
    if (source->PlayOneShot(_waveSound) && Engine::Trace::Enabled())
        Engine::Trace::Emit("sound", {{"name", "wave"}});
}

float SoundPlayer::NextPitchDraw() {
    // Sounds draw their pitch from a generator of their own: a sound never shifts the game's
    // random sequence, so a seeded run plays out the same with sound on or off.
    _pitchState = _pitchState * 1664525u + 1013904223u;
    // Keeps the upper 24 bits, which a float holds exactly, so the largest result is
    // 16777215/16777216 and never rounds up to 1. A state of 0x80000000 gives 8388608/16777216 =
    // 0.5.
    return static_cast<float>(_pitchState >> 8) / static_cast<float>(1u << 24);
}

void SoundPlayer::Play(ESound sound) {
    if (!SoundEnabled) return;
    Engine::Audio::AudioSource* source = _audioSource.Get();
    const Engine::Audio::AudioClip& clip = Clip(sound);
    if (!source || !clip) return;
    const Effect& e = Of(sound);
    // Saved before the effect's own pitch is set and put back whether or not the clip started.
    const float pitch = source->Pitch();
    source->SetPitch(e.minPitch + (e.maxPitch - e.minPitch) * NextPitchDraw());
    const bool started = source->PlayOneShot(clip);
    source->SetPitch(pitch);
    if (started && Engine::Trace::Enabled()) Engine::Trace::Emit("sound", {{"name", e.name}});
}

void SoundPlayer::PlayIfAny(ESound sound) {
    if (SoundPlayer* player = Instance()) player->Play(sound);
}

}  // namespace Brimvale::Audio

/*
 * Holds the one installed output in a function-local slot and passes playback calls on to its
 * mixer. Calls that touch the voices run inside a ScopedLock, whose virtual Lock and Unlock let a
 * device keep its output thread out. Logging, tracing and the pause hook run outside that lock.
 */
#include "engine/audio/AudioDevice.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/audio/detail/AudioError.h"
#include "engine/audio/detail/NullAudioDevice.h"
#include "engine/audio/detail/SdlAudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace Engine::Audio {
namespace {

std::unique_ptr<AudioDevice>& Installed() {
    static std::unique_ptr<AudioDevice> device;
    return device;
}

// Widening a float exposes its error: 1.1f becomes 1.10000002..., and rounding to six decimals
// puts 1.1 in the trace.
double Rounded(float v) {
    return std::round(static_cast<double>(v) * 1e6) / 1e6;
}

}  // namespace

AudioDevice::~AudioDevice() = default;

std::unique_ptr<AudioDevice> AudioDevice::Open(AudioBackend backend) {
    if (backend == AudioBackend::Sdl) {
        try {
            auto device = std::make_unique<SdlAudioDevice>();
            Log::Info("audio: " + device->Describe());
            return device;
        } catch (const AudioError& e) {
            Log::Warning(std::string("audio: ") + e.what() + "; playing on the null device instead");
        }
    }
    return std::make_unique<NullAudioDevice>();
}

AudioDevice& AudioDevice::Current() {
    auto& device = Installed();
    if (!device) device = std::make_unique<NullAudioDevice>();
    return *device;
}

// The old device is destroyed while the slot is empty, and references taken from Current() before
// this call end with it.
void AudioDevice::Install(std::unique_ptr<AudioDevice> device) {
    Installed().reset();
    Installed() = std::move(device);
}

bool AudioDevice::PlayOneShot(const AudioClip& clip, float pitch, float volume) {
    if (!clip.IsValid()) {
        Log::Warning("audio: a one-shot was asked to play no clip");
        return false;
    }
    // Mixer::Play throws on these same pitches, so they are turned away here with a warning. NaN
    // needs the isfinite test because `pitch <= 0` is false for it.
    if (!std::isfinite(pitch) || pitch <= 0) {
        Log::Warning("audio: sound '" + clip.Name() + "' not played: pitch " + std::to_string(pitch) +
                     " is not above zero");
        return false;
    }
    {
        ScopedLock lock(*this);
        _mixer.Play(clip, pitch, volume);
    }
    if (Trace::Enabled()) Trace::Emit("sound_played", {{"clip", clip.Name()}, {"pitch", Rounded(pitch)}});
    return true;
}

void AudioDevice::StopAll() {
    ScopedLock lock(*this);
    _mixer.StopAll();
}

void AudioDevice::SetMasterVolume(float volume) {
    ScopedLock lock(*this);
    _mixer.SetMasterVolume(volume);
}

float AudioDevice::MasterVolume() const {
    // The output thread reads this value but does not write it, so the thread that sets it can
    // read it without the lock.
    return _mixer.MasterVolume();
}

void AudioDevice::SetPaused(bool paused) {
    {
        ScopedLock lock(*this);
        _mixer.SetPaused(paused);
    }
    OnPausedChanged(paused);
}

bool AudioDevice::Paused() const {
    return _mixer.Paused();
}

int AudioDevice::ActiveVoices() const {
    ScopedLock lock(*this);
    return _mixer.ActiveVoices();
}

}  // namespace Engine::Audio

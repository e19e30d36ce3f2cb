// Where sound goes: the SDL output or the null device of headless runs. Both own a Mixer and take the
// same calls; the engine plays through the one installed as Current().
#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/detail/Mixer.h"

namespace Engine::Audio {

enum class AudioBackend { Null, Sdl };

class AudioDevice {
public:
    virtual ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    /// Opens an output. When the SDL output cannot open (no sound hardware, no driver) this warns
    /// and returns the null device, so the game still runs.
    static std::unique_ptr<AudioDevice> Open(AudioBackend backend);
    /// The device the engine plays on; a null device is made on first use when none is installed.
    static AudioDevice& Current();
    /// Replaces the current device (closing the old one); null leaves none installed.
    static void Install(std::unique_ptr<AudioDevice> device);

    /// Starts `clip` once at `pitch` (finite, above zero) and `volume` (clamped to [0, 1]), overlapping
    /// whatever already plays, and traces `sound_played`. An invalid clip or pitch warns and plays
    /// nothing; the result says whether a voice started.
    bool PlayOneShot(const AudioClip& clip, float pitch, float volume = 1);
    void StopAll();
    void SetMasterVolume(float volume);
    float MasterVolume() const;
    /// Paused output is silent and its voices wait where they are (the game pauses while minimised).
    void SetPaused(bool paused);
    bool Paused() const;
    int ActiveVoices() const;

    virtual bool IsNull() const = 0;
    /// A short description for the log ("SDL output 'dummy'", "null device").
    virtual std::string Describe() const = 0;
    /// Once per frame with the frame's real duration. The null device advances its voices by it.
    virtual void Update(float unscaledDelta) { (void)unscaledDelta; }

protected:
    explicit AudioDevice(int maxVoices = Mixer::kDefaultMaxVoices) : _mixer(maxVoices) {}
    /// Held around every mixer call from the main thread; the SDL device locks its output thread.
    virtual void Lock() const {}
    virtual void Unlock() const {}
    virtual void OnPausedChanged(bool paused) { (void)paused; }

    Mixer _mixer;

private:
    struct ScopedLock {
        explicit ScopedLock(const AudioDevice& device) : device(device) { device.Lock(); }
        ~ScopedLock() { device.Unlock(); }
        const AudioDevice& device;
    };
};

}  // namespace Engine::Audio

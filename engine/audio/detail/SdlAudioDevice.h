// The speaker: an SDL audio device in the mix format (float32 stereo at 48 kHz; SDL converts if the
// hardware wants otherwise). SDL calls the mixer from its own thread; every call from the game takes
// the device lock first.
#pragma once

#include <SDL.h>

#include "engine/audio/AudioDevice.h"

namespace Engine::Audio {

class SdlAudioDevice final : public AudioDevice {
public:
    /// Opens the default output (SDL_AUDIODRIVER picks the driver; "dummy" works without hardware).
    /// Throws AudioError when SDL cannot open one.
    explicit SdlAudioDevice(int maxVoices = Mixer::kDefaultMaxVoices);
    ~SdlAudioDevice() override;

    bool IsNull() const override { return false; }
    std::string Describe() const override;

private:
    static void SDLCALL Fill(void* userdata, Uint8* stream, int length);
    void Lock() const override;
    void Unlock() const override;
    void OnPausedChanged(bool paused) override;

    SDL_AudioDeviceID _device = 0;
    int _bufferFrames = 0;
};

}  // namespace Engine::Audio

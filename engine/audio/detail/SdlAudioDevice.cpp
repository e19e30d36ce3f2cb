#include "engine/audio/detail/SdlAudioDevice.h"

#include "engine/audio/detail/AudioError.h"
#include "engine/audio/detail/MixFormat.h"

namespace Engine::Audio {
namespace {

// About 21 ms at 48 kHz: short enough that a slash and its sound feel simultaneous.
constexpr Uint16 kBufferFrames = 1024;

}  // namespace

SdlAudioDevice::SdlAudioDevice(int maxVoices) : AudioDevice(maxVoices) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        throw AudioError(std::string("cannot start SDL audio: ") + SDL_GetError());
    SDL_AudioSpec want{};
    want.freq = MixFormat::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = MixFormat::kChannels;
    want.samples = kBufferFrames;
    want.callback = &SdlAudioDevice::Fill;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to whatever the hardware takes, so the mixer's format holds.
    _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (_device == 0) {
        std::string error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw AudioError("cannot open an audio output: " + error);
    }
    _bufferFrames = have.samples;
    SDL_PauseAudioDevice(_device, 0);
}

SdlAudioDevice::~SdlAudioDevice() {
    SDL_CloseAudioDevice(_device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string SdlAudioDevice::Describe() const {
    const char* driver = SDL_GetCurrentAudioDriver();
    return std::string("SDL output '") + (driver ? driver : "?") + "', " +
           std::to_string(MixFormat::kSampleRate) + " Hz stereo, " + std::to_string(_bufferFrames) +
           " frames a buffer";
}

void SDLCALL SdlAudioDevice::Fill(void* userdata, Uint8* stream, int length) {
    auto* self = static_cast<SdlAudioDevice*>(userdata);
    const int frames = length / static_cast<int>(sizeof(float) * MixFormat::kChannels);
    self->_mixer.Render(reinterpret_cast<float*>(stream), frames);
}

void SdlAudioDevice::Lock() const {
    SDL_LockAudioDevice(_device);
}
void SdlAudioDevice::Unlock() const {
    SDL_UnlockAudioDevice(_device);
}

// The mixer already writes silence while paused; pausing SDL as well stops the thread's work.
void SdlAudioDevice::OnPausedChanged(bool paused) {
    SDL_PauseAudioDevice(_device, paused ? 1 : 0);
}

}  // namespace Engine::Audio

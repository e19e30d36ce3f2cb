/*
 * Decodes WAV bytes in up to two passes through SDL audio streams. DecodeWav has SDL parse the
 * bytes, ToFloat changes the sample type at the file's own rate, and Resample runs only when that
 * rate is not the mix rate. Both passes fill a new stream with Put and empty it with Drain, and
 * failures leave through Fail as an AudioError that names the sound.
 */
#include "engine/audio/detail/WavDecoder.h"

#include <SDL.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/detail/AudioError.h"
#include "engine/audio/detail/MixFormat.h"

namespace Engine::Audio {
namespace {

// These deleters hand SDL's objects back to SDL's own free functions, also when Fail throws
// halfway through a conversion.
struct StreamDeleter {
    void operator()(SDL_AudioStream* s) const { SDL_FreeAudioStream(s); }
};
struct WavDeleter {
    void operator()(Uint8* buffer) const { SDL_FreeWAV(buffer); }
};

[[noreturn]] void Fail(const std::string& name, const std::string& what) {
    throw AudioError("sound '" + name + "': " + what);
}

// Everything the stream gives back, as whole float frames of `channels` samples.
std::vector<float> Drain(const std::string& name, SDL_AudioStream* stream, int channels) {
    // The flush tells the stream that no more input follows; without it, converted samples could
    // stay buffered and be missing from the count below.
    if (SDL_AudioStreamFlush(stream) != 0)
        Fail(name, std::string("cannot be converted (") + SDL_GetError() + ")");
    const int frameBytes = static_cast<int>(sizeof(float)) * channels;
    // Integer division drops a trailing partial frame: in stereo a frame is 8 bytes, so 20
    // available bytes become 16, which is 4 floats.
    const int available = SDL_AudioStreamAvailable(stream) / frameBytes * frameBytes;
    std::vector<float> frames(static_cast<size_t>(available) / sizeof(float));
    if (available == 0) return frames;
    const int got = SDL_AudioStreamGet(stream, frames.data(), available);
    if (got < 0) Fail(name, std::string("cannot be converted (") + SDL_GetError() + ")");
    // The stream may return fewer bytes than were asked for, so the vector shrinks to the whole
    // frames that arrived.
    frames.resize(static_cast<size_t>(got / frameBytes) * static_cast<size_t>(channels));
    return frames;
}

void Put(const std::string& name, SDL_AudioStream* stream, const void* data, size_t bytes) {
    if (bytes == 0) return;
    // SDL takes the length as an int, so a larger count has to be refused before the cast below.
    if (bytes > static_cast<size_t>(std::numeric_limits<int>::max())) Fail(name, "has too many samples");
    if (SDL_AudioStreamPut(stream, data, static_cast<int>(bytes)) != 0)
        Fail(name, std::string("cannot be converted (") + SDL_GetError() + ")");
}

std::unique_ptr<SDL_AudioStream, StreamDeleter> NewStream(const std::string& name, SDL_AudioFormat format,
                                                          Uint8 channels, int rate, int outRate) {
    std::unique_ptr<SDL_AudioStream, StreamDeleter> stream(
        SDL_NewAudioStream(format, channels, rate, AUDIO_F32SYS, channels, outRate));
    if (!stream) Fail(name, std::string("cannot be converted (") + SDL_GetError() + ")");
    return stream;
}

// Sample type only, at the file's own rate: no resampling, so no frame is lost.
std::vector<float> ToFloat(const std::string& name, const SDL_AudioSpec& wav, const Uint8* data,
                           Uint32 length) {
    auto stream = NewStream(name, wav.format, wav.channels, wav.freq, wav.freq);
    Put(name, stream.get(), data, length);
    return Drain(name, stream.get(), wav.channels);
}

// SDL's resampler keeps the last few milliseconds back even after a flush, so a stretch of silence
// goes in behind the sound to push them out, and the result is cut to the exact converted length.
std::vector<float> Resample(const std::string& name, const std::vector<float>& samples, Uint8 channels,
                            int rate) {
    const int64_t frames = static_cast<int64_t>(samples.size()) / channels;
    // Adding half the divisor rounds to the nearest frame: 100 frames at 44100 Hz are 108.84 at
    // 48000 Hz, giving 109 instead of 108. The product needs 64 bits, since 100000 frames times
    // 48000 already passes the 32-bit range.
    const int64_t expected = (frames * MixFormat::kSampleRate + rate / 2) / rate;
    auto stream = NewStream(name, AUDIO_F32SYS, channels, rate, MixFormat::kSampleRate);
    Put(name, stream.get(), samples.data(), samples.size() * sizeof(float));
    // About a tenth of a second: 4474 frames at 44100 Hz. The fixed 64 keeps some tail even when
    // the rate is tiny.
    const std::vector<float> tail(static_cast<size_t>(rate / 10 + 64) * channels, 0.0f);
    Put(name, stream.get(), tail.data(), tail.size() * sizeof(float));
    std::vector<float> out = Drain(name, stream.get(), channels);
    // Cuts off the converted tail, or pads with silence if the stream gave back too little.
    out.resize(static_cast<size_t>(expected) * channels, 0.0f);
    return out;
}

}  // namespace

DecodedWav DecodeWav(const std::string& name, const void* bytes, size_t size) {
    if (size == 0) Fail(name, "the file is empty");
    if (size > static_cast<size_t>(std::numeric_limits<int>::max())) Fail(name, "the file is too large");
    // SDL reads straight from the caller's memory here, so `bytes` must stay alive until the WAV
    // is loaded.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    if (!rw) Fail(name, std::string("cannot be read: ") + SDL_GetError());

    SDL_AudioSpec wav{};
    Uint8* raw = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close `rw` whether or not the load succeeds, so no path here frees it.
    if (!SDL_LoadWAV_RW(rw, 1, &wav, &raw, &length))
        Fail(name, std::string("not a readable WAV file (") + SDL_GetError() + ")");
    // Takes ownership before the channel check, so that a rejected file still releases its buffer.
    std::unique_ptr<Uint8, WavDeleter> samples(raw);
    if (wav.channels < 1 || wav.channels > 2)
        Fail(name, "has " + std::to_string(wav.channels) + " channels; only mono and stereo are supported");

    DecodedWav out{ToFloat(name, wav, samples.get(), length), wav.channels};
    if (wav.freq != MixFormat::kSampleRate) out.frames = Resample(name, out.frames, wav.channels, wav.freq);
    return out;
}

}  // namespace Engine::Audio

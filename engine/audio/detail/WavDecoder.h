// Decodes WAV bytes (mono or stereo; 8-, 16-, 24- or 32-bit integer or float samples, any rate) into
// float samples at the mix rate, keeping the file's channels. SDL reads the file and its audio
// stream converts sample type and rate.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Engine::Audio {

struct DecodedWav {
    std::vector<float> frames;  // float frames at MixFormat::kSampleRate, interleaved when stereo
    int channels = 1;           // the file's: a mono sound stays mono (the mixer plays it on both sides)
};

/// Throws AudioError naming `name` when the bytes are not a readable WAV file. Does not need the
/// SDL audio subsystem to be running.
DecodedWav DecodeWav(const std::string& name, const void* bytes, size_t size);

}  // namespace Engine::Audio

// Decodes WAV bytes (mono or stereo; 8-, 16-, 24- or 32-bit integer or float samples, any rate) into
// the mix format. SDL reads the file and its audio stream converts channels, sample type and rate.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace Engine::Audio {

/// Interleaved stereo float frames at MixFormat::kSampleRate. Throws AudioError naming `name` when
/// the bytes are not a readable WAV file. Does not need the SDL audio subsystem to be running.
std::vector<float> DecodeWav(const std::string& name, const void* bytes, size_t size);

}  // namespace Engine::Audio

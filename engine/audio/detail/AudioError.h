// A sound that cannot be loaded or played: a missing or malformed WAV file, or an output that will not
// open. The message names the file.
#pragma once

#include <stdexcept>

namespace Engine::Audio {

class AudioError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace Engine::Audio

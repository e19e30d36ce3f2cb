// Reading the drawn frame back and writing it as a PNG file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Engine::Render {

class Screenshot {
public:
    /// The current read framebuffer's pixels as RGBA8, rows top to bottom, alpha forced opaque.
    /// Needs a current GL context.
    static std::vector<uint8_t> ReadFramebuffer(int width, int height);
    /// Writes RGBA8 pixels (rows top to bottom). False, with an error logged, when it cannot.
    static bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
};

}  // namespace Engine::Render

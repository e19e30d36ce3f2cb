/*
 * Reads the drawn frame out of GL and encodes it as a PNG through stb_image_write. The two steps
 * share no state: the vector from the first has the layout the second takes, tightly packed RGBA8
 * with the top row first. An empty size gives an empty vector, which WritePng refuses with a
 * logged error.
 */
#include "engine/render/Screenshot.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"

namespace Engine::Render {

std::vector<uint8_t> Screenshot::ReadFramebuffer(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> bottomUp(row * static_cast<size_t>(height));
    // Pack alignment is context state, so it is set here. An alignment of 8 would pad the 12-byte
    // rows of a 3-pixel-wide image to 16 and write past the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // GL counts rows from the bottom; image files from the top.
    std::vector<uint8_t> topDown(bottomUp.size());
    for (int y = 0; y < height; ++y)
        std::memcpy(&topDown[static_cast<size_t>(y) * row],
                    &bottomUp[static_cast<size_t>(height - 1 - y) * row], row);
    // Blending can leave alpha below 255 in the framebuffer, which a PNG viewer would show as
    // see-through.
    for (size_t i = 3; i < topDown.size(); i += 4) topDown[i] = 255;
    return topDown;
}

bool Screenshot::WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        Log::Error("screenshot '" + path + "': no image to write");
        return false;
    }
    // stb reports only success or failure, so errno is cleared first to keep an older error out of
    // the message.
    errno = 0;
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        std::string why = errno ? std::string(" (") + std::strerror(errno) + ")" : std::string();
        Log::Error("screenshot '" + path + "': the file cannot be written" + why);
        return false;
    }
    return true;
}

}  // namespace Engine::Render

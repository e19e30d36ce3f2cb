/*
 * Writes each frame's matrix rows, one per RGBA texel, into the next slot of a ring, and binds the
 * slot written last. Upload has to come before Bind, and it changes the 2D binding of whichever
 * texture unit is active.
 */
#include "engine/render/detail/JointTexture.h"

namespace Engine::Render {

JointTexture::~JointTexture() {
    for (Slot& s : _ring)
        if (s.id) glDeleteTextures(1, &s.id);
}

void JointTexture::Upload(const std::vector<Vector4>& rows) {
    _current = (_current + 1) % kRing;
    Slot& s = _ring[_current];
    const int count = static_cast<int>(rows.size());
    // 2500 rows give 2 full lines of 1024 and a rest of 452, so 3 lines.
    const int full = count >> kLineShift;
    const int rest = count & (kRowsPerLine - 1);
    const int lines = full + (rest > 0 ? 1 : 0);
    if (!s.id) {
        glGenTextures(1, &s.id);
        glBindTexture(GL_TEXTURE_2D, s.id);
        // Read with texelFetch only; float textures are not filterable on every GLES 3.0 device.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    } else {
        glBindTexture(GL_TEXTURE_2D, s.id);
    }
    if (lines > s.lines) {
        // Half as much again is reserved, so 10 lines allocate 15. The old contents are lost,
        // which is fine as every row is written below.
        s.lines = lines + lines / 2;
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kRowsPerLine, s.lines, 0, GL_RGBA, GL_FLOAT, nullptr);
    }
    if (full > 0) glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kRowsPerLine, full, GL_RGBA, GL_FLOAT, rows.data());
    // The last line goes up separately, because a full-width upload would read past the end of the
    // rows.
    if (rest > 0)
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, full, rest, 1, GL_RGBA, GL_FLOAT,
                        rows.data() + static_cast<size_t>(full) * kRowsPerLine);
}

void JointTexture::Bind(GLuint unit) const {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, _ring[_current].id);
    glActiveTexture(GL_TEXTURE0);
}

}  // namespace Engine::Render

// The frame's joint palettes on the GPU: a float texture of matrix rows (three per joint), lines
// of kRowsPerLine texels, read by the skinned vertex shaders with texelFetch. GLES 3.0 and WebGL 2
// read float textures that way everywhere, where uniform arrays are small on phones, so one
// texture carries the palettes of every character of a frame. Three textures take turns, so the
// driver can still draw from the last frames' palettes while this one's are written.
// Needs a current GL context for its whole life.
#pragma once

#include <epoxy/gl.h>

#include <vector>

#include "engine/core/Math.h"

namespace Engine::Render {

class JointTexture {
public:
    /// Rows per texture line, as a shift: the shaders split a row index the same way.
    static constexpr int kLineShift = 10;
    static constexpr int kRowsPerLine = 1 << kLineShift;

    JointTexture() = default;
    ~JointTexture();
    JointTexture(const JointTexture&) = delete;
    JointTexture& operator=(const JointTexture&) = delete;

    /// Writes the rows into the next texture of the ring, grown when they do not fit.
    void Upload(const std::vector<Vector4>& rows);
    /// Binds the texture of the last Upload to texture unit `unit` (leaves unit 0 active).
    void Bind(GLuint unit) const;

private:
    struct Slot {
        GLuint id = 0;
        int lines = 0;
    };
    static constexpr int kRing = 3;
    Slot _ring[kRing];
    int _current = 0;
};

}  // namespace Engine::Render

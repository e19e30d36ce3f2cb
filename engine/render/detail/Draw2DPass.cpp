/*
 * Turns a DrawList2D into GL triangle draws, using one vertex buffer and a cache of textures. The
 * constructor needs a current GL context and records the vertex layout once. Draw then copies the
 * batches' vertices into one staging vector, uploads them together and walks the batches again in
 * the same order, asking TextureFor for a cached, newly uploaded or plain white texture. The cache
 * is keyed by image address but holds weak references, so it keeps no image alive.
 */
#include "engine/render/detail/Draw2DPass.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Engine::Render {

// Two position, two uv and four colour floats make 8 x 4 = 32 bytes; a changed member has to be
// matched in the attribute setup below.
static_assert(sizeof(Vertex2D) == 32, "Vertex2D is uploaded as position, uv and colour floats");

Draw2DPass::Draw2DPass(GlslDialect dialect)
    : _program("ui", ShaderSources::kUiVertex, ShaderSources::kUiFragment, dialect) {
    _screenSize = _program.Uniform("uScreenSize");
    _texture = _program.Uniform("uTexture");
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_buffer);
    // The vertex array records the buffer bound at each glVertexAttribPointer call, so the buffer
    // is bound first. Reallocating its storage later keeps the same name, and the layout stays
    // valid.
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _buffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                          reinterpret_cast<void*>(offsetof(Vertex2D, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                          reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex2D),
                          reinterpret_cast<void*>(offsetof(Vertex2D, color)));
    glBindVertexArray(0);

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &_white);
    glBindTexture(GL_TEXTURE_2D, _white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // The default minifying filter expects mipmaps; with none uploaded, the texture would be
    // incomplete without this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

Draw2DPass::~Draw2DPass() {
    for (auto& [key, t] : _textures) glDeleteTextures(1, &t.id);
    glDeleteTextures(1, &_white);
    glDeleteBuffers(1, &_buffer);
    glDeleteVertexArrays(1, &_vao);
}

// The address alone does not identify an image, since a new one may be allocated where a dead one
// was; the weak reference must still lead to this very image, and the version must match.
GLuint Draw2DPass::TextureFor(const std::shared_ptr<const Image2D>& image) {
    if (!image) return _white;
    if (auto it = _textures.find(image.get()); it != _textures.end() && it->second.id &&
                                               it->second.image.lock() == image &&
                                               it->second.version == image->version)
        return it->second.id;
    // Released after an earlier upload (for another context): made again for this one.
    std::vector<uint8_t> remade;
    if (image->pixels.empty() && image->remake) remade = image->remake();
    const std::vector<uint8_t>& pixels = remade.empty() ? image->pixels : remade;
    // glTexImage2D reads as many bytes as the size implies: 2 x 2 with 4 channels needs 16. Images
    // that fall short get the white texel.
    if (image->width <= 0 || image->height <= 0 || (image->channels != 1 && image->channels != 4) ||
        pixels.size() < static_cast<size_t>(image->width) * static_cast<size_t>(image->height) *
                            static_cast<size_t>(image->channels))
        return _white;
    Texture& t = _textures[image.get()];
    if (!t.id) glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    // Rows are tightly packed. With the default alignment of 4, a one-channel image 5 wide would
    // be read as 8 bytes per row.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool coverage = image->channels == 1;
#ifdef __EMSCRIPTEN__
    // WebGL 2 has no texture swizzle: a coverage image goes up as luminance (white) and alpha.
    if (coverage) {
        std::vector<uint8_t> la(pixels.size() * 2, 255);
        for (size_t i = 0; i < pixels.size(); ++i) la[2 * i + 1] = pixels[i];
        glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, image->width, image->height, 0, GL_LUMINANCE_ALPHA,
                     GL_UNSIGNED_BYTE, la.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width, image->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels.data());
    }
#else
    glTexImage2D(GL_TEXTURE_2D, 0, coverage ? GL_R8 : GL_RGBA8, image->width, image->height, 0,
                 coverage ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // A coverage image samples as white with its one channel as alpha, so the shader stays the same.
    // (One channel at a time: GLES 3.0 has no four-at-once swizzle.)
    const GLenum swizzles[4] = {GL_TEXTURE_SWIZZLE_R, GL_TEXTURE_SWIZZLE_G, GL_TEXTURE_SWIZZLE_B,
                                GL_TEXTURE_SWIZZLE_A};
    const GLint coverageSources[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    // Set for colour images too, because a texture name is reused when an image's version changes
    // and may still carry the coverage swizzle.
    const GLint colourSources[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
    for (int i = 0; i < 4; ++i)
        glTexParameteri(GL_TEXTURE_2D, swizzles[i], coverage ? coverageSources[i] : colourSources[i]);
#endif
    const GLint filter = image->linearFilter ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    t.image = image;
    t.version = image->version;
    // Swapping with an empty vector frees the memory, which clear() would not. It comes after the
    // upload because `pixels` may refer to this same vector.
    if (image->remake) std::vector<uint8_t>().swap(image->pixels);
    return t.id;
}

void Draw2DPass::DropUnusedTextures() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second.image.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}

int Draw2DPass::Draw(const DrawList2D& list, int width, int height) {
    DropUnusedTextures();
    _staging.clear();
    for (const Batch2D& b : list.Batches())
        _staging.insert(_staging.end(), b.vertices.begin(), b.vertices.end());
    if (_staging.empty()) return 0;

    glBindBuffer(GL_ARRAY_BUFFER, _buffer);
    const size_t bytes = _staging.size() * sizeof(Vertex2D);
    // Doubling spares a reallocation on small growth: 100 vertices take 3200 bytes and reserve
    // 6400, enough for 200.
    if (bytes > _capacity) {
        _capacity = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_capacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), _staging.data());

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha uses GL_ONE so an opaque target stays opaque: 0.5 over 1 gives 0.5 + 1 x 0.5 = 1,
    // where GL_SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    _program.Use();
    glUniform2f(_screenSize, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(_texture, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(_vao);
    int calls = 0;
    GLint first = 0;
    for (const Batch2D& b : list.Batches()) {
        const auto count = static_cast<GLsizei>(b.vertices.size() - b.vertices.size() % 3);
        if (count > 0) {
            glBindTexture(GL_TEXTURE_2D, TextureFor(b.image));
            glDrawArrays(GL_TRIANGLES, first, count);
            ++calls;
        }
        // Advances by the whole batch, including vertices left out of an incomplete triangle: a
        // batch of 7 draws 6, yet the next one starts 7 further on.
        first += static_cast<GLint>(b.vertices.size());
    }
    glBindVertexArray(0);
    glDisable(GL_BLEND);
    return calls;
}

}  // namespace Engine::Render

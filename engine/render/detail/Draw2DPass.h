// Draws the interface's DrawList2D over the 3D scene: one draw call per batch, images uploaded
// as textures on first use and again when their version changes.
#pragma once

#include <epoxy/gl.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/Draw2D.h"
#include "engine/render/detail/ShaderProgram.h"

namespace Engine::Render {

class Draw2DPass {
public:
    explicit Draw2DPass(GlslDialect dialect);
    ~Draw2DPass();
    Draw2DPass(const Draw2DPass&) = delete;
    Draw2DPass& operator=(const Draw2DPass&) = delete;

    /// Returns the number of draw calls made.
    int Draw(const DrawList2D& list, int width, int height);

private:
    struct Texture {
        std::weak_ptr<const Image2D> image;
        GLuint id = 0;
        uint64_t version = 0;
    };
    GLuint TextureFor(const std::shared_ptr<const Image2D>& image);
    void DropUnusedTextures();

    ShaderProgram _program;
    GLint _screenSize = -1, _texture = -1;
    GLuint _vao = 0, _buffer = 0, _white = 0;
    size_t _capacity = 0;
    std::vector<Vertex2D> _staging;
    std::unordered_map<const Image2D*, Texture> _textures;
};

}  // namespace Engine::Render

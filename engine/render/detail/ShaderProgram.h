// A linked GL program built from one of the renderer's shader bodies and a dialect prefix.
// Needs a current GL context.
#pragma once

#include <epoxy/gl.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/render/detail/ShaderSources.h"

namespace Engine::Render {

/// A shader that does not compile or link; the message holds the driver's log.
class ShaderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ShaderProgram {
public:
    /// Throws ShaderError naming the program and the stage that failed.
    ShaderProgram(std::string name, std::string_view vertexBody, std::string_view fragmentBody,
                  GlslDialect dialect);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    GLuint Id() const { return _program; }
    void Use() const { glUseProgram(_program); }
    /// The uniform's location (-1 when the compiler dropped it), looked up once.
    GLint Uniform(const char* name);

private:
    GLuint Compile(GLenum stage, std::string_view body, GlslDialect dialect) const;

    std::string _name;
    GLuint _program = 0;
    std::unordered_map<std::string, GLint> _uniforms;
};

}  // namespace Engine::Render

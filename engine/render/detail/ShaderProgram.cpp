/*
 * Builds a GL program from a vertex and a fragment body, throwing ShaderError with the driver's
 * log if a stage does not compile or the program does not link. The constructor compiles both
 * stages, links them and releases the shader objects, so the program is the one GL object kept. GL
 * is called throughout, so a current context is needed, at destruction too.
 */
#include "engine/render/detail/ShaderProgram.h"

#include <vector>

namespace Engine::Render {

namespace {
std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    program ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length)
            : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed byte, so a length of 0 still yields a valid empty string.
    std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1));
    program ? glGetProgramInfoLog(object, length, nullptr, log.data())
            : glGetShaderInfoLog(object, length, nullptr, log.data());
    return std::string(log.data());
}
}  // namespace

GLuint ShaderProgram::Compile(GLenum stage, std::string_view body, GlslDialect dialect) const {
    std::string source = ShaderPrefix(dialect);
    source.append(body);
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        // The log has to be read before the shader is deleted.
        std::string log = InfoLog(shader, false);
        glDeleteShader(shader);
        throw ShaderError("shader '" + _name + "' (" + (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                          ", " + (dialect == GlslDialect::Desktop330 ? "GLSL 330" : "GLSL ES 300") +
                          ") does not compile: " + log);
    }
    return shader;
}

ShaderProgram::ShaderProgram(std::string name, std::string_view vertexBody, std::string_view fragmentBody,
                             GlslDialect dialect)
    : _name(std::move(name)) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexBody, dialect);
    GLuint fs = 0;
    try {
        fs = Compile(GL_FRAGMENT_SHADER, fragmentBody, dialect);
    } catch (...) {
        // The destructor does not run when a constructor throws, so each failure path frees its
        // own GL objects.
        glDeleteShader(vs);
        throw;
    }
    _program = glCreateProgram();
    glAttachShader(_program, vs);
    glAttachShader(_program, fs);
    glLinkProgram(_program);
    // Attached shaders are only marked here; GL frees them along with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(_program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        std::string log = InfoLog(_program, true);
        glDeleteProgram(_program);
        throw ShaderError("shader '" + _name + "' does not link: " + log);
    }
}

ShaderProgram::~ShaderProgram() {
    if (_program) glDeleteProgram(_program);
}

GLint ShaderProgram::Uniform(const char* name) {
    auto it = _uniforms.find(name);
    if (it != _uniforms.end()) return it->second;
    GLint location = glGetUniformLocation(_program, name);
    // A location of -1 for an unknown name is remembered too, so it is not queried again.
    _uniforms.emplace(name, location);
    return location;
}

}  // namespace Engine::Render

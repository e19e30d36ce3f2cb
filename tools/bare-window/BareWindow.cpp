// The yardstick for the game's start-up time and window memory: a bare SDL window with the same GL
// context as the game's (3.3 core, double-buffered, 24-bit depth, sized as the game sizes its
// window), cleared and swapped every frame and nothing else. Prints "first frame drawn N ms after
// the process started" on standard error, measured as the game measures its own, then runs for
// the given seconds (default 6), so that scripts/startup can read its resident memory beside the
// game's. With --triangle it also draws one triangle through a minimal shader program each frame:
// what any program pays for compiling and running a shader at all (with software GL, the
// driver's shader compiler and code generator).
//
//     bare_window [--seconds S] [--triangle]
#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "app/StartupClock.h"

namespace {

// 85% of the display's usable height at 9:16, as the game's window opens.
void FitDisplay(int& width, int& height) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) {
        width = 540, height = 960;
        return;
    }
    double h = 0.85 * usable.h, w = h * 9.0 / 16.0;
    if (w > 0.85 * usable.w) {
        w = 0.85 * usable.w;
        h = w * 16.0 / 9.0;
    }
    width = std::max(1, static_cast<int>(std::lround(w)));
    height = std::max(1, static_cast<int>(std::lround(h)));
}

// A triangle placed by its vertex index, in one colour: no buffers, no textures. 0 when the
// program does not link.
GLuint TriangleProgram() {
    const char* vertex =
        "#version 330 core\n"
        "void main() { gl_Position = vec4(float(gl_VertexID % 2) - 0.5, float(gl_VertexID / 2) - 0.5, 0.0, "
        "1.0); }\n";
    const char* fragment =
        "#version 330 core\n"
        "out vec4 color;\n"
        "void main() { color = vec4(0.9, 0.5, 0.2, 1.0); }\n";
    const GLuint program = glCreateProgram();
    for (auto [stage, source] :
         {std::pair{GL_VERTEX_SHADER, vertex}, std::pair{GL_FRAGMENT_SHADER, fragment}}) {
        const GLuint shader = glCreateShader(stage);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        glDeleteShader(shader);
    }
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    return linked == GL_TRUE ? program : 0;
}

}  // namespace

int main(int argc, char** argv) {
    Brimvale::App::StartupClock::MarkMain();
    double seconds = 6;
    bool triangle = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--triangle") == 0) {
            triangle = true;
        } else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            char* end = nullptr;
            seconds = std::strtod(argv[++i], &end);
            if (*end != '\0' || !(seconds > 0) || seconds > 3600) {
                std::fprintf(stderr, "bare_window: --seconds needs a number of seconds up to 3600\n");
                return 1;
            }
        } else {
            std::fprintf(stderr, "usage: bare_window [--seconds S] [--triangle]\n");
            return 1;
        }
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "bare_window: cannot start SDL video: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    int width = 0, height = 0;
    FitDisplay(width, height);
    SDL_Window* window =
        SDL_CreateWindow("bare window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context) {
        std::fprintf(stderr, "bare_window: cannot open a window with an OpenGL 3.3 core context: %s\n",
                     SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_GL_SetSwapInterval(1);
    const GLuint program = triangle ? TriangleProgram() : 0;
    if (triangle && !program) {
        std::fprintf(stderr, "bare_window: the triangle's shaders do not compile or link\n");
        return 1;
    }
    GLuint vao = 0;
    if (triangle) glGenVertexArrays(1, &vao);
    const Uint64 end = SDL_GetTicks64() + static_cast<Uint64>(seconds * 1000);
    bool first = true, quit = false;
    while (!quit && SDL_GetTicks64() < end) {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) quit = true;
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window, &w, &h);
        glViewport(0, 0, w, h);
        glClearColor(0.62f, 0.78f, 0.86f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (program) {
            glUseProgram(program);
            glBindVertexArray(vao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
        }
        SDL_GL_SwapWindow(window);
        if (first) {
            first = false;
            std::fprintf(stderr, "first frame drawn %.1f ms after the process started\n",
                         Brimvale::App::StartupClock::SinceProcessStart());
        }
        SDL_Delay(16);  // about 60 frames a second where the display gives no vsync
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}

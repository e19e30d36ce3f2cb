/*
 * Compiles the engine's shaders for desktop GL and for GLES, draws one small frame under GLES and
 * checks the error text of a shader that can't compile. GL calls go to whichever context is
 * current, so each test makes the right one current before it touches a shader. The GLES test
 * creates a second context on the shared test window and has to hand the window's own context
 * back, also when it skips.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "GlTestWindow.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SkinnedMesh.h"
#include "engine/render/detail/MeshLibrary.h"
#include "engine/render/detail/ShaderProgram.h"

#include <glm/gtc/matrix_transform.hpp>

using namespace Engine::Render;
using Engine::Render::Testing::GlTestWindow;

namespace {

// Needs a current context that accepts the dialect. A failed build throws from the constructor, so
// callers wrap the whole call; the uniform checks add that these names are still active after
// linking, since -1 means not found.
void CompileAll(GlslDialect dialect) {
    ShaderProgram lit("lit", ShaderSources::kLitVertex, ShaderSources::kLitFragment, dialect);
    ShaderProgram depth("depth", ShaderSources::kDepthVertex, ShaderSources::kDepthFragment, dialect);
    ShaderProgram ui("ui", ShaderSources::kUiVertex, ShaderSources::kUiFragment, dialect);
    EXPECT_NE(lit.Uniform("uShadowMap"), -1);
    EXPECT_NE(ui.Uniform("uTexture"), -1);
}

}  // namespace

TEST(ShaderDialects, CompileAsDesktopGl33) {
    GlTestWindow::Get().window->MakeCurrent();
    EXPECT_NO_THROW(CompileAll(GlslDialect::Desktop330));
}

// The phone target: the same bodies with the GLES 3.0 prefix, in a real GLES context when the
// driver offers one, and a whole frame drawn there without a GL error.
TEST(ShaderDialects, CompileAndDrawAsGles30) {
    GlTestWindow& gl = GlTestWindow::Get();
    // SDL reads these attributes when a context is created, so they are set just before. They go
    // back to core 3.3 straight after, ahead of the skip, or later contexts would be asked for as
    // GLES too.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GLContext es = SDL_GL_CreateContext(gl.window->Handle());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    if (!es) {
        // The skip leaves the test at once, so the window's context must be made current before
        // it.
        gl.window->MakeCurrent();
        GTEST_SKIP() << "no GLES 3.0 context here: " << SDL_GetError();
    }
    std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    EXPECT_NE(version.find("OpenGL ES"), std::string::npos) << version;
    EXPECT_NO_THROW(CompileAll(GlslDialect::Es300));
    {
        // The renderer and the skinned mesh live in this inner block so that they are destroyed
        // while the GLES context still exists and is current.
        Renderer renderer(GlslDialect::Es300, 512);
        RenderView view;
        view.position = {0, 3, -3};
        view.rotation = Engine::Math::LookRotation({0, -3, 3});
        view.aspect = 1;
        InstanceData box;
        const MaterialId red = MaterialLibrary::Instance().Create(Material("Red", Engine::Color(1, 0, 0)));
        renderer.BeginFrame();
        renderer.SubmitInstances(MeshLibrary::Instance().Get("box"), red, &box, 1);
        // Two green copies of a skinned box beside it, their joints read from the palette texture.
        const Mesh& cube = *MeshLibrary::Instance().Find(MeshLibrary::Instance().Get("box 0.5x0.5x0.5"));
        std::vector<SkinnedVertex> vertices(cube.Vertices().size());
        for (size_t i = 0; i < vertices.size(); ++i) {
            vertices[i].position = cube.Vertices()[i];
            vertices[i].normal = cube.Normals()[i];
        }
        const SkinnedMesh skinned("Cube", vertices, cube.Indices());
        for (float x : {-1.3f, 1.3f}) {
            // Each copy has a single joint whose matrix moves the whole box, to x -1.3 and then to
            // 1.3, clear of the red box in the middle.
            const Engine::Matrix4 joint = glm::translate(Engine::Matrix4(1), Engine::Vector3(x, 0, 0));
            renderer.SubmitSkinned(skinned, &joint, 1, Engine::Color(0, 1, 0));
        }
        renderer.Render(view, 64, 64);
        // GL keeps an error until it is asked for, so one check after the frame covers the calls
        // before it.
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_EQ(renderer.Stats().skinnedDrawCalls, 2) << "both copies in one call per pass";
        auto pixels = Screenshot::ReadFramebuffer(64, 64);
        // Four bytes per pixel, rows of 64: row 32, column 32 starts at byte 8320.
        const uint8_t* centre = &pixels[(32 * 64 + 32) * 4];
        EXPECT_GT(centre[0], 150) << "the red box covers the centre";
        EXPECT_LT(centre[2], 80);
        int greenLeft = 0, greenRight = 0;
        // Walks the middle row and counts a pixel as green when it beats both red and blue by more
        // than 60, which leaves out the red box and greyish background. Columns below 32 count as
        // left.
        for (int x = 0; x < 64; ++x) {
            const uint8_t* p = &pixels[(32 * 64 + x) * 4];
            if (p[1] > p[0] + 60 && p[1] > p[2] + 60) ++(x < 32 ? greenLeft : greenRight);
        }
        EXPECT_GT(greenLeft, 2) << "a green copy left of the box";
        EXPECT_GT(greenRight, 2) << "and one right of it";
        MaterialLibrary::Instance().Destroy(red);
    }
    // Deleting the context leaves none to work with, so the window's own is made current again for
    // the tests that follow.
    SDL_GL_DeleteContext(es);
    gl.window->MakeCurrent();
}

TEST(ShaderDialects, BrokenShaderReportsItsLog) {
    GlTestWindow::Get().window->MakeCurrent();
    // The undeclared name in the vertex source has to make the constructor throw. Reaching the
    // line after it is a failure, and the message must name both the program and the stage.
    try {
        ShaderProgram bad("bad", "void main() { gl_Position = nonsense; }", ShaderSources::kDepthFragment,
                          GlslDialect::Desktop330);
        ADD_FAILURE() << "compiled";
    } catch (const ShaderError& e) {
        EXPECT_NE(std::string(e.what()).find("shader 'bad' (vertex"), std::string::npos) << e.what();
    }
}

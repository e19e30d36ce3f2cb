// Offscreen pictures of the main camera's view for render tests of game scenes, and pixel counts by
// colour kind. BRIMVALE_TEST_SHOTS=<folder> keeps each picture there for a look.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/GlTestWindow.h"
#include "engine/render/ParticleRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screenshot.h"

namespace TestShots {

/// Draws one frame of the scene renderers (and the particles, when asked) through the main camera
/// and reads it back as RGBA rows; kept as <name>-<n>.png when BRIMVALE_TEST_SHOTS is set.
inline std::vector<uint8_t> DrawMainView(const std::string& name, int width, int height, bool particles) {
    auto& r = *Engine::Render::Testing::GlTestWindow::Get().renderer;
    r.BeginFrame();
    r.SubmitSceneRenderers();
    Engine::Render::RenderView view = Engine::Render::Renderer::MainView();
    if (particles) Engine::Render::ParticleRenderer::SubmitAll(r.Queue(), view);
    r.Render(view, width, height);
    auto pixels = Engine::Render::Screenshot::ReadFramebuffer(width, height);
    static int shot = 0;
    ++shot;
    if (const char* dir = std::getenv("BRIMVALE_TEST_SHOTS"))
        Engine::Render::Screenshot::WritePng(
            std::string(dir) + "/" + name + "-" + std::to_string(shot) + ".png", width, height, pixels);
    return pixels;
}

/// Pixels whose colour is of a kind, whatever their shading.
template <typename F>
int CountPixels(const std::vector<uint8_t>& px, F is) {
    int n = 0;
    for (size_t i = 0; i + 3 < px.size(); i += 4) n += is(int(px[i]), int(px[i + 1]), int(px[i + 2])) ? 1 : 0;
    return n;
}

}  // namespace TestShots

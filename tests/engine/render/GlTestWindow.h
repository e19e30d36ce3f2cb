// One hidden offscreen window with a GL context and a renderer for the GL tests of this binary.
#pragma once

#include <memory>

#include "engine/render/Renderer.h"
#include "engine/render/Window.h"

namespace Engine::Render::Testing {

struct GlTestWindow {
    static GlTestWindow& Get() {
        static GlTestWindow w;
        return w;
    }
    GlTestWindow() {
        WindowOptions o;
        o.offscreen = true;
        o.title = "render test";
        o.hidden = true;
        o.vsync = false;
        window = std::make_unique<Window>(o);
        window->MakeCurrent();
        renderer = std::make_unique<Renderer>(GlslDialect::Desktop330, 1024);
    }
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
};

}  // namespace Engine::Render::Testing

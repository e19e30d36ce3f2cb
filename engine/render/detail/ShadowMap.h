// The directional light's depth map: a square depth texture rendered from the light, fitted each
// frame around the part of the camera's view where shadows are drawn.
#pragma once

#include <epoxy/gl.h>

#include "engine/core/Math.h"
#include "engine/render/RenderView.h"

namespace Engine::Render {

class ShadowMap {
public:
    /// 1024 texels a side: at phone sizes the shadows look as they do at 2048, for a quarter of the
    /// memory. Depth in 16 bits: the light's depth range is some tens of metres, so a step is under
    /// 2 mm, far below the lookup's bias; the shadows are those of 24 bits (a few texels at their
    /// edges apart) for half the memory (2 MB instead of 4, which a software driver keeps resident).
    explicit ShadowMap(int resolution = 1024);
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    /// Light view-projection covering the view's frustum from its near plane out to `distance`.
    /// Snapped to whole shadow texels so the shadows do not shimmer as the camera moves.
    static Matrix4 Fit(const RenderView& view, Vector3 lightDirection, float distance, int resolution);

    /// Binds the map's framebuffer and viewport, clears its depth and offsets what is drawn into it
    /// away from the light, so that lit surfaces stay off their own depth.
    void BeginPass();
    /// Ends the pass's offset.
    void EndPass();
    GLuint Texture() const { return _texture; }
    int Resolution() const { return _resolution; }

private:
    int _resolution;
    GLuint _texture = 0, _framebuffer = 0;
};

}  // namespace Engine::Render

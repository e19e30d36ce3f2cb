// The GL 3.3 core / GLES 3.0 renderer. A frame: BeginFrame, submissions (entity instances, the
// scene's mesh renderers, skinned models, the interface's draw list), then Render. Every
// mesh+material pair is one instanced draw call per pass however many instances it has, and so is
// every skinned mesh (its instances' joint palettes in one texture): shadow pass (opaque casters),
// backdrop (a sky over a sea, when the lighting asks for it), opaque pass, transparent pass (far to
// near), then the 2D batches in window pixels.
// Needs a current GL context for its whole life (see Window).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Draw2D.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/RenderView.h"
#include "engine/render/detail/RenderQueue.h"
#include "engine/render/detail/SkinnedQueue.h"

namespace Engine::Render {

class Draw2DPass;
class GpuMeshes;
class GpuSkinnedMeshes;
class JointTexture;
class ShaderProgram;
class ShadowMap;

struct FrameStats {
    int drawCalls = 0;         // every draw call of the frame, all passes
    int instances = 0;         // meshes drawn in the colour passes
    int batches = 0;           // mesh+material batches
    int shadowDrawCalls = 0;   // of drawCalls, in the shadow pass
    int drawCalls2D = 0;       // of drawCalls, interface batches
    int skinnedDrawCalls = 0;  // of drawCalls, skinned batches (both passes)
};

class Renderer {
public:
    /// Compiles the shaders and makes the shadow map. Throws ShaderError or std::runtime_error.
    explicit Renderer(GlslDialect dialect = kPlatformGlsl, int shadowResolution = 1024);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    /// The renderer of the running window, or null (headless runs draw nothing, so code that
    /// submits instances checks this and skips the work).
    static Renderer* Current();

    /// Empties the frame's submissions. Call it at the start of a frame, so the systems that run
    /// during the frame (entity rendering, particles) can submit before Render.
    void BeginFrame();
    /// Draws `count` copies of a mesh with one material; the data is copied. Entity rendering
    /// calls this once per mesh+material with all its instances.
    void SubmitInstances(MeshId mesh, MaterialId material, const InstanceData* data, size_t count,
                         ShadowFlags shadows = ShadowCastAndReceive);
    /// Draws a skinned mesh with `jointCount` world-space joint matrices (joint world times
    /// inverse bind); `color` multiplies the vertex colours. Drawn with the opaque pass (blended
    /// when the colour's alpha is below 1), in one instanced call with every other copy of the
    /// mesh. The mesh must live until Render returns.
    void SubmitSkinned(const SkinnedMesh& mesh, const Matrix4* joints, size_t jointCount, Color color,
                       ShadowFlags shadows = ShadowCastAndReceive) {
        _skinnedQueue.Submit(mesh, joints, jointCount, color, shadows);
    }
    /// Adds every enabled MeshRenderer of the loaded scenes, then asks every ISceneDrawSource.
    void SubmitSceneRenderers();
    /// Drawn last, over the 3D scene. The list must live until Render returns.
    void SubmitDrawList(const DrawList2D& list) { _drawList = &list; }
    /// Draws the frame into the default framebuffer of `width` x `height` pixels.
    void Render(const RenderView& view, int width, int height);
    /// The view of Camera::Main(), or the default view when there is no main camera.
    static RenderView MainView();

    /// Writes the last rendered frame (still in the back buffer: call before swapping) as a PNG
    /// and emits the trace events "render_stats" {drawCalls, instances, shadowDrawCalls,
    /// skinnedDrawCalls, drawCalls2D} and "screenshot" {file}.
    bool SaveScreenshot(const std::string& path);

    /// The frame's light, ambient and fog. An enabled DirectionalLight in a scene overwrites it
    /// at every Render.
    Lighting& GetLighting() { return _lighting; }
    const FrameStats& Stats() const { return _stats; }
    RenderQueue& Queue() { return _queue; }
    SkinnedQueue& Skinned() { return _skinnedQueue; }

private:
    // GL names and uniform locations (GLuint and GLint) as plain integers, so that this header
    // needs no GL header.
    using Location = int;
    using GlName = unsigned int;
    struct SkyUniforms {
        Location zenith, horizon, seaHorizon, seaDeep;
    };
    struct LitUniforms {
        Location viewProj, lightViewProj, normalOffset, color, glow, unlit, receiveShadows, lightDir,
            lightColor, ambientSky, ambientGround, shadowStrength, shadowTexel, shadowMap, cameraPos,
            fogColor, fogRange;
        Location cells, blob, sky;
        SkyUniforms backdrop;
    };
    LitUniforms LookUpLitUniforms(ShaderProgram& p);
    void SetViewUniforms(ShaderProgram& program, const LitUniforms& u, const RenderView& view,
                         const Matrix4& lightViewProj, bool shadows);
    void SetMaterialUniforms(const LitUniforms& u, Color color, float alpha, float glow, float unlit,
                             bool receiveShadows, float cells = 0.0f, float blob = 0.0f);
    static SkyUniforms LookUpSkyUniforms(ShaderProgram& p);
    void SetSkyColours(const SkyUniforms& u) const;
    void DrawSky(const RenderView& view);
    void DrawSkinned(bool depthOnly);
    void UploadInstances();
    void UploadSkinned();
    void ShadowPass(const Matrix4& lightViewProj);
    void ColourPass(const RenderView& view, const Matrix4& lightViewProj, bool shadows);
    void DrawBatch(size_t orderedIndex);

    RenderQueue _queue;
    std::unique_ptr<GpuMeshes> _meshes;
    // Instanced and skinned meshes share the lit and the depth program (uSkinned tells them apart).
    std::unique_ptr<ShaderProgram> _lit, _depth, _sky;
    SkyUniforms _skyColours{};
    Location _skyInverseViewProj = -1, _skyCameraPos = -1;
    GlName _skyVao = 0;  // core profiles draw only with a vertex array bound, even an empty one
    std::unique_ptr<ShadowMap> _shadowMap;
    std::unique_ptr<Draw2DPass> _pass2D;
    LitUniforms _u{};
    Location _depthLightViewProj = -1;
    Location _litSkinned = -1, _depthSkinned = -1;
    SkinnedQueue _skinnedQueue;
    std::unique_ptr<GpuSkinnedMeshes> _skinnedMeshes;
    std::unique_ptr<JointTexture> _jointRows;
    GlName _skinnedInstanceBuffer = 0;
    size_t _skinnedInstanceCapacity = 0;
    GlName _instanceBuffer = 0;
    size_t _instanceCapacity = 0;
    std::vector<size_t> _firstInstance;  // per ordered batch, in the instance buffer
    const DrawList2D* _drawList = nullptr;
    Lighting _lighting;
    FrameStats _stats;
    int _width = 0, _height = 0;
};

}  // namespace Engine::Render

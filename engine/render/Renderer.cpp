/*
 * Turns the meshes, skinned models and 2D list submitted during a frame into GL draw calls. Render
 * picks the lighting, finishes both queues, fills the per-frame buffers, then runs the shadow
 * pass, the colour pass and the 2D pass in that order. The passes share the ordered batch list,
 * the first-instance table built beside it and the running statistics, so the queue has to stay
 * unchanged from upload to the last draw. Uniforms go to whichever program is current, which makes
 * the order of Use calls and uniform setters part of the contract.
 */
#include "engine/render/Renderer.h"

#include <epoxy/gl.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <type_traits>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/ISceneDrawSource.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SkinnedMesh.h"
#include "engine/render/detail/Draw2DPass.h"
#include "engine/render/detail/GpuMeshes.h"
#include "engine/render/detail/GpuSkinnedMeshes.h"
#include "engine/render/detail/JointTexture.h"
#include "engine/render/detail/ShaderProgram.h"
#include "engine/render/detail/ShadowMap.h"

namespace Engine::Render {

// glGen* and the uniform lookups read and write through the header's Location and GlName aliases.
// If a platform defined the GL types differently, passing their addresses to GL would be wrong.
static_assert(std::is_same_v<GLint, int> && std::is_same_v<GLuint, unsigned int>,
              "the header keeps GL names and locations as plain integers");

namespace {

// Raises each channel to the power 2.2 to undo display gamma, then applies the scale, so an
// intensity acts on linear light. A channel of 0.5 becomes about 0.218. Alpha is dropped.
Vector3 Linear(Color c, float scale = 1.0f) {
    return Vector3(std::pow(c.r, 2.2f), std::pow(c.g, 2.2f), std::pow(c.b, 2.2f)) * scale;
}

void Uniform(GLint location, Vector3 v) {
    glUniform3f(location, v.x, v.y, v.z);
}

// Texture units: the shadow map on 0, the joint palettes on 1.
constexpr GLuint kJointRowsUnit = 1;

// Binds a per-frame buffer and gives it a fresh store of at least `bytes` (grown by half again
// when it must grow): the driver can keep drawing from last frame's data meanwhile.
void Renew(GLuint buffer, size_t& capacity, size_t bytes) {
    // The buffer stays bound on return; both upload methods rely on that for their glBufferSubData
    // calls.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // With a capacity of 800 bytes, a request for 1000 makes it 1500, and a later request for 1400
    // keeps 1500. Capacity never shrinks.
    if (bytes > capacity) capacity = bytes + bytes / 2;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_STREAM_DRAW);
}

}  // namespace

namespace {
// The renderer of the running window: the newest one alive.
Renderer* g_current = nullptr;
}  // namespace

// Needs a current GL context from the first program on. The programs are built before their
// uniform locations are looked up, and the new renderer becomes Current() last, so a constructor
// that throws never registers itself.
Renderer::Renderer(GlslDialect dialect, int shadowResolution)
    : _meshes(std::make_unique<GpuMeshes>()),
      _skinnedMeshes(std::make_unique<GpuSkinnedMeshes>()),
      _jointRows(std::make_unique<JointTexture>()) {
    _lit = std::make_unique<ShaderProgram>("lit", ShaderSources::kLitVertex, ShaderSources::kLitFragment,
                                           dialect);
    _depth = std::make_unique<ShaderProgram>("depth", ShaderSources::kDepthVertex,
                                             ShaderSources::kDepthFragment, dialect);
    _shadowMap = std::make_unique<ShadowMap>(shadowResolution);
    _pass2D = std::make_unique<Draw2DPass>(dialect);
    _sky = std::make_unique<ShaderProgram>("sky", ShaderSources::kSkyVertex, ShaderSources::kSkyFragment,
                                           dialect);
    _skyColours = LookUpSkyUniforms(*_sky);
    _skyInverseViewProj = _sky->Uniform("uInverseViewProj");
    _skyCameraPos = _sky->Uniform("uCameraPos");
    glGenVertexArrays(1, &_skyVao);
    _u = LookUpLitUniforms(*_lit);
    // Uniform values belong to a program and persist, so the joint texture unit is set once here.
    // Use has to come first because glUniform writes to the current program. Starting with
    // uSkinned at 0 lets instanced batches draw without touching it; DrawSkinned raises it and
    // puts it back.
    for (ShaderProgram* p : {_lit.get(), _depth.get()}) {
        p->Use();
        glUniform1i(p->Uniform("uJointRows"), static_cast<GLint>(kJointRowsUnit));
        glUniform1i(p->Uniform("uSkinned"), 0);
    }
    _litSkinned = _lit->Uniform("uSkinned");
    _depthSkinned = _depth->Uniform("uSkinned");
    _depthLightViewProj = _depth->Uniform("uLightViewProj");
    glGenBuffers(1, &_instanceBuffer);
    glGenBuffers(1, &_skinnedInstanceBuffer);
    // Every program is compiled: the driver may let its compiler's state go until a later compile
    // needs it (with Mesa, the built-in function library, several MB).
    glReleaseShaderCompiler();
    g_current = this;
}

// The result is filled by position, so this list must follow the field order of LitUniforms
// exactly. All fields are plain integers: two swapped entries would still compile and send values
// to the wrong uniforms.
Renderer::LitUniforms Renderer::LookUpLitUniforms(ShaderProgram& p) {
    return {p.Uniform("uViewProj"),       p.Uniform("uLightViewProj"), p.Uniform("uNormalOffset"),
            p.Uniform("uColor"),          p.Uniform("uGlow"),          p.Uniform("uUnlit"),
            p.Uniform("uReceiveShadows"), p.Uniform("uLightDir"),      p.Uniform("uLightColor"),
            p.Uniform("uAmbientSky"),     p.Uniform("uAmbientGround"), p.Uniform("uShadowStrength"),
            p.Uniform("uShadowTexel"),    p.Uniform("uShadowMap"),     p.Uniform("uCameraPos"),
            p.Uniform("uFogColor"),       p.Uniform("uFogRange"),      p.Uniform("uCells"),
            p.Uniform("uBlob"),           p.Uniform("uSky"),           LookUpSkyUniforms(p)};
}

// Positional like the lit lookup. It serves both the sky program and the lit program, which take
// the same four colours under the same uniform names.
Renderer::SkyUniforms Renderer::LookUpSkyUniforms(ShaderProgram& p) {
    return {p.Uniform("uSkyZenith"), p.Uniform("uSkyHorizon"), p.Uniform("uSeaHorizon"),
            p.Uniform("uSeaDeep")};
}

// The locations must come from the program in use at the time: DrawSky passes the sky program's,
// SetViewUniforms the lit program's. Both read the same lighting, so fog and backdrop agree.
void Renderer::SetSkyColours(const SkyUniforms& u) const {
    Uniform(u.zenith, Linear(_lighting.skyZenith));
    Uniform(u.horizon, Linear(_lighting.skyHorizon));
    Uniform(u.seaHorizon, Linear(_lighting.seaHorizon));
    Uniform(u.seaDeep, Linear(_lighting.seaDeep));
}

// Draws one triangle with no vertex data, from an empty vertex array. The inverse view-projection
// and the camera position give the shader what it needs to relate screen positions to the world.
// Depth testing and culling are left off, so the caller has to enable them afterwards.
void Renderer::DrawSky(const RenderView& view) {
    _sky->Use();
    const Matrix4 inverse = glm::inverse(view.ViewProjection());
    glUniformMatrix4fv(_skyInverseViewProj, 1, GL_FALSE, &inverse[0][0]);
    Uniform(_skyCameraPos, view.position);
    SetSkyColours(_skyColours);
    glDisable(GL_DEPTH_TEST);
    // The cleared depth values stay untouched, so geometry drawn later is not hidden by the
    // backdrop.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(_skyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++_stats.drawCalls;
    glDepthMask(GL_TRUE);
}

Renderer::~Renderer() {
    // Unregisters only itself: destroying an older renderer must not clear a newer one that has
    // taken its place.
    if (g_current == this) g_current = nullptr;
    glDeleteBuffers(1, &_instanceBuffer);
    glDeleteBuffers(1, &_skinnedInstanceBuffer);
    glDeleteVertexArrays(1, &_skyVao);
}

Renderer* Renderer::Current() {
    return g_current;
}

void Renderer::BeginFrame() {
    _queue.Begin();
    _skinnedQueue.Begin();
    // The list is held by pointer and belongs to the caller. Forgetting it here means a frame
    // without a new list draws no 2D, rather than reading one that may be gone.
    _drawList = nullptr;
}

void Renderer::SubmitInstances(MeshId mesh, MaterialId material, const InstanceData* data, size_t count,
                               ShadowFlags shadows) {
    _queue.Submit(mesh, material, data, count, shadows);
}

void Renderer::SubmitSceneRenderers() {
    _queue.SubmitSceneRenderers();
    // Sources call back into this renderer's submit methods, so this has to happen after
    // BeginFrame and before Render.
    EnabledList<ISceneDrawSource>::Walk([this](ISceneDrawSource& source) { source.SubmitDraws(*this); });
}

RenderView Renderer::MainView() {
    if (Camera* c = Camera::Main()) return c->View();
    return {};
}

// Packs the batches back to back into one buffer and records where each starts. Batches of 3, 5
// and 2 instances get the starts 0, 3 and 8, with a total of 10 or 800 bytes. DrawBatch uses the
// same index for the batch and its start.
void Renderer::UploadInstances() {
    const auto& ordered = _queue.Ordered();
    _firstInstance.resize(ordered.size());
    size_t total = 0;
    for (size_t i = 0; i < ordered.size(); ++i) {
        _firstInstance[i] = total;
        total += ordered[i]->instances.size();
    }
    Renew(_instanceBuffer, _instanceCapacity, total * sizeof(InstanceData));
    for (size_t i = 0; i < ordered.size(); ++i)
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(_firstInstance[i] * sizeof(InstanceData)),
                        static_cast<GLsizeiptr>(ordered[i]->instances.size() * sizeof(InstanceData)),
                        ordered[i]->instances.data());
}

// The skinned queue is finished before its batches are read. A frame without skinned batches
// uploads nothing and leaves the old buffer contents, which is harmless because DrawSkinned
// returns early on the same condition.
void Renderer::UploadSkinned() {
    _skinnedQueue.Finish();
    if (_skinnedQueue.Batches().empty()) return;
    _jointRows->Upload(_skinnedQueue.Rows());
    const auto& instances = _skinnedQueue.Instances();
    const size_t bytes = instances.size() * sizeof(SkinnedInstance);
    Renew(_skinnedInstanceBuffer, _skinnedInstanceCapacity, bytes);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
}

// Expects the pass's program and uniforms to be set already. A mesh id that finds no entry is
// skipped without counting a draw call.
void Renderer::DrawBatch(size_t i) {
    const RenderBatch& b = *_queue.Ordered()[i];
    const GpuMeshes::Entry* mesh = _meshes->Get(b.mesh);
    if (!mesh) return;
    glBindVertexArray(mesh->vao);
    // Draws in GL 3.3 and GLES 3.0 cannot start at a chosen instance, so the instance attributes
    // are pointed at the batch's first record before each draw.
    GpuMeshes::BindInstances(_instanceBuffer, _firstInstance[i]);
    glDrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(b.instances.size()));
    ++_stats.drawCalls;
}

void Renderer::ShadowPass(const Matrix4& lightViewProj) {
    _shadowMap->BeginPass();
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    // Both faces: thin pieces (planes) cast too.
    glDisable(GL_CULL_FACE);
    _depth->Use();
    glUniformMatrix4fv(_depthLightViewProj, 1, GL_FALSE, &lightViewProj[0][0]);
    const auto& ordered = _queue.Ordered();
    for (size_t i = 0; i < ordered.size(); ++i) {
        // The flags are bits: ShadowCastAndReceive (3) has the cast bit and is drawn,
        // ShadowReceive (2) does not and is skipped.
        if (ordered[i]->transparent || !(ordered[i]->shadows & ShadowCast)) continue;
        // Taking the difference counts what was really drawn, since DrawBatch may skip a batch.
        const int before = _stats.drawCalls;
        DrawBatch(i);
        _stats.shadowDrawCalls += _stats.drawCalls - before;
    }
    const int before = _stats.drawCalls;
    // Must run while the depth program is current, because DrawSkinned sets its uniforms on the
    // program in use.
    DrawSkinned(true);
    _stats.shadowDrawCalls += _stats.drawCalls - before;
    _shadowMap->EndPass();
}

// Draws the backdrop, opaque batches, skinned meshes and then transparent batches into the default
// framebuffer. It relies on the queue listing opaque batches before transparent ones.
void Renderer::ColourPass(const RenderView& view, const Matrix4& lightViewProj, bool shadows) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, _width, _height);
    glClearColor(view.background.r, view.background.g, view.background.b, 1.0f);
    // glClear obeys the depth mask: with writes off, the depth buffer would keep its old values.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Comes before the depth and culling setup below, because DrawSky switches both off.
    if (_lighting.sky) DrawSky(view);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Meshes wind counter-clockwise about their outward normal; the left-handed view shows that
    // as clockwise on screen.
    glFrontFace(GL_CW);

    // Also makes the lit program current, which the material uniforms and DrawSkinned in the loop
    // depend on.
    SetViewUniforms(*_lit, _u, view, lightViewProj, shadows);

    const MaterialLibrary& materials = MaterialLibrary::Instance();
    const auto& ordered = _queue.Ordered();
    bool blending = false;
    bool skinnedDone = false;
    for (size_t i = 0; i < ordered.size(); ++i) {
        const RenderBatch& b = *ordered[i];
        // This check has to stay ahead of the blend switch. DrawSkinned ends with blending
        // disabled, so running it after the switch would leave the transparent batches unblended.
        if (b.transparent && !skinnedDone) {
            // Skinned meshes are opaque: drawn before anything that blends over them.
            DrawSkinned(false);
            skinnedDone = true;
        }
        // The local flag mirrors the GL state, so the state changes only where opaque batches give
        // way to transparent ones. Transparent batches still test depth but do not write it, so
        // they cannot cut holes in one another.
        if (b.transparent != blending) {
            blending = b.transparent;
            if (blending) {
                glEnable(GL_BLEND);
                // Alpha has its own factors so that the target keeps full coverage. Alpha 0.5 over
                // 1 gives 0.5 + 1 × 0.5 = 1; with the colour factors it would drop to 0.75.
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            } else {
                glDisable(GL_BLEND);
            }
            glDepthMask(blending ? GL_FALSE : GL_TRUE);
        }
        const Material* m = materials.Get(b.material);
        // An id whose material was destroyed finds nothing and falls back to the default material,
        // which must exist because the pointer is used straight away.
        if (!m) m = materials.Get(materials.Default());
        SetMaterialUniforms(_u, m->GetColor(), m->Alpha(), m->GetFloat("_Glow", 0.0f),
                            m->GetFloat("_Unlit", 0.0f), (b.shadows & ShadowReceive) != 0,
                            m->GetFloat("_Cells", 0.0f), m->GetFloat("_Blob", 0.0f));
        DrawBatch(i);
        _stats.instances += static_cast<int>(b.instances.size());
    }
    // Without a transparent batch the loop never reached the skinned meshes, even when the queue
    // was empty.
    if (!skinnedDone) DrawSkinned(false);
    // The loop may end in the transparent state. Restoring it here keeps blending and the depth
    // mask from leaking into later work.
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

void Renderer::SetViewUniforms(ShaderProgram& program, const LitUniforms& u, const RenderView& view,
                               const Matrix4& lightViewProj, bool shadows) {
    program.Use();
    const Lighting& l = _lighting;
    const Matrix4 viewProj = view.ViewProjection();
    glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, &viewProj[0][0]);
    glUniformMatrix4fv(u.lightViewProj, 1, GL_FALSE, &lightViewProj[0][0]);
    const float texel = 1.0f / static_cast<float>(_shadowMap->Resolution());
    // This is the width of one texel in world units for a map spanning twice the shadow distance.
    // With the defaults, 2 × 45 / 1024 is about 0.088.
    glUniform1f(u.normalOffset, 2.0f * l.shadowDistance * texel);
    Uniform(u.lightDir, Math::Normalized(l.direction));
    Uniform(u.lightColor, Linear(l.color, l.intensity));
    Uniform(u.ambientSky, Linear(l.ambientSky));
    Uniform(u.ambientGround, Linear(l.ambientGround));
    // When the shadow pass was skipped, the map holds nothing for this frame and the light matrix
    // is the identity. Strength 0 cancels their effect.
    glUniform1f(u.shadowStrength, shadows ? l.shadowStrength : 0.0f);
    glUniform1f(u.shadowTexel, texel);
    glUniform1i(u.shadowMap, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _shadowMap->Texture());
    Uniform(u.cameraPos, view.position);
    Uniform(u.fogColor, Linear(l.fogFromBackground ? view.background : l.fogColor));
    // Fog switched off is passed as the range 0 to 0.
    glUniform2f(u.fogRange, l.fog ? l.fogStart : 0.0f, l.fog ? l.fogEnd : 0.0f);
    glUniform1f(u.sky, l.sky ? 1.0f : 0.0f);
    SetSkyColours(u.backdrop);
}

// Uniforms keep their values between draws, so the full set is written for each batch; leaving one
// out would carry over the previous batch's value. Alpha comes from its own parameter, not from
// the colour, and the colour is passed without the Linear conversion that the lights get.
void Renderer::SetMaterialUniforms(const LitUniforms& u, Color color, float alpha, float glow, float unlit,
                                   bool receiveShadows, float cells, float blob) {
    glUniform1f(u.cells, cells);
    glUniform1f(u.blob, blob);
    glUniform4f(u.color, color.r, color.g, color.b, alpha);
    glUniform1f(u.glow, glow);
    glUniform1f(u.unlit, unlit);
    glUniform1f(u.receiveShadows, receiveShadows ? 1.0f : 0.0f);
}

// Draws the skinned batches in the program the calling pass has made current; depthOnly must match
// that program, since it picks the uniform location. Batches go in two rounds, opaque then
// blended, and the depth pass stops after the first.
void Renderer::DrawSkinned(bool depthOnly) {
    const auto& batches = _skinnedQueue.Batches();
    if (batches.empty()) return;
    // Drawn in the pass's program (the lit one or the depth one), switched to skinning meanwhile.
    const Location skinned = depthOnly ? _depthSkinned : _litSkinned;
    glUniform1i(skinned, 1);
    _jointRows->Bind(kJointRowsUnit);
    // Opaque batches, then the blended ones over them (the depth pass draws opaque casters only).
    for (const bool blended : {false, true}) {
        if (blended && depthOnly) break;
        if (blended) {
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        }
        for (const SkinnedBatch& b : batches) {
            if (b.transparent != blended || (depthOnly && !(b.shadows & ShadowCast))) continue;
            const GpuSkinnedMeshes::Entry& mesh = _skinnedMeshes->Get(*b.mesh);
            if (!depthOnly) {
                // Skinned batches carry no material. White with alpha 1 leaves the look to the
                // vertex colours and the submitted colour, and the defaulted cells and blob clear
                // what an instanced batch may have set.
                SetMaterialUniforms(_u, Color(1, 1, 1), 1.0f, 0.0f, 0.0f, (b.shadows & ShadowReceive) != 0);
                // Counted in the colour pass only, so a mesh that also casts a shadow is not
                // counted twice.
                _stats.instances += static_cast<int>(b.instanceCount);
            }
            glBindVertexArray(mesh.vao);
            GpuSkinnedMeshes::BindInstances(_skinnedInstanceBuffer, b.firstInstance);
            glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(b.instanceCount));
            ++_stats.drawCalls;
            ++_stats.skinnedDrawCalls;
        }
        if (blended) glDisable(GL_BLEND);
    }
    // Instanced batches drawn next with the same program expect skinning off.
    glUniform1i(skinned, 0);
}

void Renderer::Render(const RenderView& view, int width, int height) {
    // A minimised window can report a zero size; clamping to 1 keeps the viewport and later size
    // calculations valid.
    _width = width > 0 ? width : 1;
    _height = height > 0 ? height : 1;
    _stats = {};
    // Replaces the whole lighting record, so values set through GetLighting survive only while no
    // directional light is active.
    if (DirectionalLight* light = DirectionalLight::Active()) _lighting = light->CurrentLighting();
    // Finishing the queue has to precede the uploads, which read its ordered batches. The camera
    // position is passed for the far-to-near order.
    _queue.Finish(view.position);
    _stats.batches = static_cast<int>(_queue.Ordered().size());
    UploadInstances();
    UploadSkinned();

    const bool shadows = _lighting.shadowStrength > 0;
    Matrix4 lightViewProj(1.0f);
    if (shadows) {
        lightViewProj =
            ShadowMap::Fit(view, _lighting.direction, _lighting.shadowDistance, _shadowMap->Resolution());
        ShadowPass(lightViewProj);
    }
    ColourPass(view, lightViewProj, shadows);
    if (_drawList) {
        _stats.drawCalls2D = _pass2D->Draw(*_drawList, _width, _height);
        _stats.drawCalls += _stats.drawCalls2D;
    }
    // Later buffer work outside the renderer then cannot alter the last mesh's vertex array, which
    // remembers its index buffer.
    glBindVertexArray(0);
}

bool Renderer::SaveScreenshot(const std::string& path) {
    // The statistics are those of the last Render and are emitted even if the file cannot be
    // written; the "screenshot" event follows only a successful write.
    Trace::Emit("render_stats", {{"drawCalls", _stats.drawCalls},
                                 {"instances", _stats.instances},
                                 {"shadowDrawCalls", _stats.shadowDrawCalls},
                                 {"skinnedDrawCalls", _stats.skinnedDrawCalls},
                                 {"drawCalls2D", _stats.drawCalls2D}});
    // The read goes to whichever framebuffer is bound, so the default one is chosen explicitly.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    std::vector<uint8_t> pixels = Screenshot::ReadFramebuffer(_width, _height);
    if (!Screenshot::WritePng(path, _width, _height, pixels)) return false;
    Trace::Emit("screenshot", {{"file", path}});
    Log::Info("screenshot written: " + path);
    return true;
}

}  // namespace Engine::Render

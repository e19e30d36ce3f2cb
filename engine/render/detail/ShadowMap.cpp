/*
 * Owns a depth texture with its framebuffer, and works out the light matrix that goes with them.
 * Casters are drawn between BeginPass and EndPass using the matrix from Fit, and the same matrix
 * must serve the later lookups. EndPass switches off only the polygon offset, so the caller binds
 * its own framebuffer and viewport afterwards. Fit touches no GL state.
 */
#include "engine/render/detail/ShadowMap.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Engine::Render {

namespace {
// Casters up to this far behind the fitted area (towards the light) still throw shadows into it.
constexpr float kCasterReach = 60.0f;
}  // namespace

ShadowMap::ShadowMap(int resolution) : _resolution(resolution) {
    glGenTextures(1, &_texture);
    glBindTexture(GL_TEXTURE_2D, _texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, resolution, resolution, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Makes a sampler2DShadow lookup return the result of a comparison, 1 where the reference
    // depth is at most the stored one, instead of the depth itself.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, _texture, 0);
    // There is no colour attachment, and desktop GL 3.3 calls the framebuffer incomplete if a draw
    // or read buffer still names one.
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) throw std::runtime_error("shadow map framebuffer is incomplete");
}

ShadowMap::~ShadowMap() {
    glDeleteFramebuffers(1, &_framebuffer);
    glDeleteTextures(1, &_texture);
}

void ShadowMap::BeginPass() {
    glBindFramebuffer(GL_FRAMEBUFFER, _framebuffer);
    glViewport(0, 0, _resolution, _resolution);
    glClear(GL_DEPTH_BUFFER_BIT);
    // The constant part counts steps of the depth format: 3 steps of 24 bits, as the shadows were
    // tuned, are 3/256 of a 16-bit step.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f / 256.0f);
}

void ShadowMap::EndPass() {
    glDisable(GL_POLYGON_OFFSET_FILL);
}

Matrix4 ShadowMap::Fit(const RenderView& view, Vector3 lightDirection, float distance, int resolution) {
    const Vector3 dir = Math::Normalized(lightDirection);
    // Keeps the far end beyond the near plane even when the shadow distance is shorter than the
    // near clip.
    const float nearD = view.nearClip, farD = std::max(std::min(view.farClip, distance), nearD + 0.01f);
    const float tanY = std::tan(glm::radians(view.fieldOfView) * 0.5f), tanX = tanY * view.aspect;
    const Vector3 forward = view.Forward(), right = view.rotation * Vector3(1, 0, 0),
                  up = view.rotation * Vector3(0, 1, 0);
    Vector3 corners[8];
    Vector3 centre(0);
    for (int i = 0; i < 8; ++i) {
        float d = i < 4 ? nearD : farD;
        // Bit 0 picks right or left, bit 1 top or bottom: corner 5 is far, right, bottom.
        float sx = (i & 1) ? 1.0f : -1.0f, sy = (i & 2) ? 1.0f : -1.0f;
        corners[i] = view.position + forward * d + right * (sx * tanX * d) + up * (sy * tanY * d);
        centre += corners[i] * 0.125f;
    }
    // A sphere around the corners keeps its size when the camera turns, unlike a fitted box.
    float radius = 0;
    for (const Vector3& c : corners) radius = std::max(radius, glm::length(c - centre));
    radius = std::ceil(radius);  // a steady size keeps the texel grid steady

    // With a nearly vertical light, world up would be parallel to the view direction and lookAt
    // would have no sideways axis.
    const Vector3 lightUp = std::abs(dir.y) > 0.99f ? Vector3(0, 0, 1) : Vector3(0, 1, 0);
    // With a radius of 20 the eye stands 80 back, the sphere spans depths 60 to 100, and the far
    // plane is at 100.
    const Matrix4 lightView = glm::lookAtLH(centre - dir * (radius + kCasterReach), centre, lightUp);
    const Matrix4 projection =
        glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, 2.0f * radius + kCasterReach);
    Matrix4 viewProj = projection * lightView;

    // Move by less than a texel so the world origin lands on a texel corner.
    Vector4 origin = viewProj * Vector4(0, 0, 0, 1);
    // Clip space is 2 wide, so one unit is half the resolution in texels.
    const float half = static_cast<float>(resolution) * 0.5f;
    Vector2 texel(origin.x * half, origin.y * half);
    Vector2 snapped(std::round(texel.x), std::round(texel.y));
    Matrix4 snap = glm::translate(Matrix4(1.0f), Vector3((snapped - texel) / half, 0.0f));
    return snap * viewProj;
}

}  // namespace Engine::Render

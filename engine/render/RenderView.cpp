/*
 * Builds the left-handed view matrix and the matching perspective projection, whose clip-space
 * depth runs from -1 to 1.
 */
#include "engine/render/RenderView.h"

#include <glm/gtc/matrix_transform.hpp>

namespace Engine::Render {

Matrix4 RenderView::ViewMatrix() const {
    return glm::lookAtLH(position, position + Forward(), rotation * Vector3(0, 1, 0));
}

Matrix4 RenderView::ProjectionMatrix() const {
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

}  // namespace Engine::Render

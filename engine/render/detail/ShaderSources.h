// The renderer's GLSL, written once for both desktop GL 3.3 core and GLES 3.0: the bodies carry
// no #version line and use only what both languages share; ShaderPrefix adds the dialect's header.
#pragma once

#include <string>
#include <string_view>

#include "engine/render/RenderTypes.h"

namespace Engine::Render {

/// "#version 330 core" or "#version 300 es" with the precision lines GLES needs.
std::string ShaderPrefix(GlslDialect dialect);

namespace ShaderSources {
/// Lit meshes, instanced or skinned (uSkinned): directional light with PCF shadows, hemispheric
/// ambient, distance fog, gamma-correct (colours are sRGB; lighting runs in linear space).
extern const std::string_view kLitVertex;
extern const std::string_view kLitFragment;
/// Depth only, from the light, for the shadow map: the same meshes as the lit shader.
extern const std::string_view kDepthVertex;
extern const std::string_view kDepthFragment;
/// Coloured, textured 2D triangles in window pixels.
extern const std::string_view kSkyVertex;
extern const std::string_view kSkyFragment;
extern const std::string_view kUiVertex;
extern const std::string_view kUiFragment;
}  // namespace ShaderSources

}  // namespace Engine::Render

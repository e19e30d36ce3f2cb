// Small value types shared by the renderer, its scene components and the entity world's render
// system: generation-checked handles for meshes and materials, and the per-instance record.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Math.h"

namespace Engine::Render {

/// A mesh in the MeshLibrary. Meshes live for the whole run; the generation guards against ids
/// from another library (tests clear it).
struct MeshId {
    uint32_t Index = 0;
    uint32_t Generation = 0;  // 0: no mesh
    bool IsValid() const { return Generation != 0; }
    bool operator==(const MeshId&) const = default;
};

/// A material in the MaterialLibrary. Destroyed materials bump their slot's generation, so an old
/// id reads as missing instead of reaching the slot's next owner.
struct MaterialId {
    uint32_t Index = 0;
    uint32_t Generation = 0;  // 0: no material
    bool IsValid() const { return Generation != 0; }
    bool operator==(const MaterialId&) const = default;
};

/// One drawn copy of a mesh: its model matrix and a colour that multiplies the material colour
/// (alpha below 1 draws the instance with the transparent pass).
struct InstanceData {
    Matrix4 model{1.0f};
    Color color{1, 1, 1, 1};
};
static_assert(sizeof(InstanceData) == 80, "InstanceData is uploaded as 5 vec4 attributes");

enum ShadowFlags : uint8_t {
    ShadowNone = 0,
    ShadowCast = 1,
    ShadowReceive = 2,
    ShadowCastAndReceive = 3,
};

/// The shading language the renderer writes its shaders in.
enum class GlslDialect { Desktop330, Es300 };

/// The dialect of this build's GL: GLES 3.0 (WebGL 2) in the browser, GL 3.3 core elsewhere.
#ifdef __EMSCRIPTEN__
inline constexpr GlslDialect kPlatformGlsl = GlslDialect::Es300;
#else
inline constexpr GlslDialect kPlatformGlsl = GlslDialect::Desktop330;
#endif

}  // namespace Engine::Render

/*
 * Holds the GLSL bodies of four programs (lit meshes, mesh depth, sky and UI) and the header text
 * that has to stand in front of a body before it compiles. GLSL shared by two programs is pasted
 * in by macro: both mesh vertex shaders get the same Model(), so a mesh has the same shape in the
 * colour pass and the shadow map, and the lit and sky fragment shaders get the same SkyColor(). A
 * vertex shader hands its results to its fragment shader through variables matched by name and
 * type, so a change to one side needs the same change on the other.
 */
#include "engine/render/detail/ShaderSources.h"

#include "engine/render/SkinnedMesh.h"
#include "engine/render/detail/JointTexture.h"

namespace Engine::Render {

// The result goes before the body, because GLSL wants #version ahead of everything else but
// comments and white space. Both headers end in a newline, so a body can be appended directly.
std::string ShaderPrefix(GlslDialect dialect) {
    if (dialect == GlslDialect::Desktop330) return "#version 330 core\n";
    // Whatever is not Desktop330 gets the ES header. GLSL ES 3.00 has no default float precision
    // in fragment shaders and none for sampler2DShadow in either stage, so the lit shader would
    // not compile without those lines. sampler2D does have a default, but it is lowp, too coarse
    // for the world positions held in the joint rows.
    return "#version 300 es\n"
           "precision highp float;\n"
           "precision highp int;\n"
           "precision highp sampler2D;\n"
           "precision highp sampler2DShadow;\n";
}

namespace ShaderSources {

// Both mesh kinds in one program each for the colour and the depth pass (a program is driver
// memory and compile time: with software GL each keeps its compiled code). Instanced meshes carry
// a model matrix and a colour per instance; skinned ones (uSkinned) blend up to four joint
// matrices of their instance's palette per vertex, three rows each in a float texture
// (JointTexture: row r at texel (r & 1023, r >> 10)), and their instance's colour tints the
// vertex colours. The joints carry the model's world placement, so a skinned instance has no
// matrix of its own.
#define MESH_INPUTS                                                                                          \
    "layout(location = 0) in vec3 aPosition;\n"                                                              \
    "layout(location = 1) in vec3 aNormal;\n"                                                                \
    "layout(location = 2) in vec4 aModel0;\n"                                                                \
    "layout(location = 3) in vec4 aModel1;\n"                                                                \
    "layout(location = 4) in vec4 aModel2;\n"                                                                \
    "layout(location = 5) in vec4 aModel3;\n"                                                                \
    "layout(location = 6) in vec4 aColor;\n"                                                                 \
    "layout(location = 7) in vec4 aVertexColor;\n"                                                           \
    "layout(location = 8) in uvec4 aJoints;\n"                                                               \
    "layout(location = 9) in vec4 aWeights;\n"                                                               \
    "layout(location = 10) in uint aPalette;\n"                                                              \
    "uniform bool uSkinned;\n"                                                                               \
    "uniform sampler2D uJointRows;\n"                                                                        \
    "vec4 JointRow(int r) { return texelFetch(uJointRows, ivec2(r & 1023, r >> 10), 0); }\n"                 \
    "mat4 Joint(uint j) {\n"                                                                                 \
    "    int b = int(aPalette) + int(min(j, 63u)) * 3;\n"                                                    \
    "    return transpose(mat4(JointRow(b), JointRow(b + 1), JointRow(b + 2), vec4(0.0, 0.0, 0.0, 1.0)));\n" \
    "}\n"                                                                                                    \
    "mat4 Model() {\n"                                                                                       \
    "    if (!uSkinned) return mat4(aModel0, aModel1, aModel2, aModel3);\n"                                  \
    "    return Joint(aJoints.x) * aWeights.x + Joint(aJoints.y) * aWeights.y +\n"                           \
    "           Joint(aJoints.z) * aWeights.z + Joint(aJoints.w) * aWeights.w;\n"                            \
    "}\n"
// The literals 1023 and 10 in JointRow stand for this line length: row 2500 is at texel (452, 2),
// as 2500 = 2 * 1024 + 452. Each row is located by itself, so a palette may run over the end of a
// line. Changing the shift means changing both literals.
static_assert(JointTexture::kLineShift == 10, "the mesh shaders address joint rows in lines of 1024");
// Joint j takes the three rows from aPalette + 3 * j, so the highest index, 63, reads rows 189 to
// 191 after the palette's start, the last of a full palette. The rows enter the mat4 constructor
// as columns, which is why Joint() transposes the result.
static_assert(SkinnedMesh::kMaxJoints == 64, "the mesh shaders clamp joint indices to 63");

// Example for the normal: with a scale of 2 along x, scale2.x is 4, so (1, 1, 0) becomes (0.25, 1,
// 0) and, after the model matrix, (0.5, 1, 0), which is perpendicular to the stretched surface.
// The floor of 1e-8 avoids a division by zero when an axis is scaled to nothing. A skinned
// vertex's weights must add up to 1, since their sum becomes world.w. The normal offset moves only
// the shadow lookup, never the drawn position.
const std::string_view kLitVertex = MESH_INPUTS R"(
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform float uNormalOffset;
out vec3 vWorldPos;
out vec3 vLocalPos;
out vec3 vNormal;
out vec4 vColor;
out vec4 vLightPos;

void main() {
    mat4 model = Model();
    vLocalPos = aPosition;
    vec4 world = model * vec4(aPosition, 1.0);
    // For a rotation R times a scale S the normal matrix R * S^-1 equals M * S^-2.
    vec3 scale2 = vec3(dot(model[0].xyz, model[0].xyz), dot(model[1].xyz, model[1].xyz), dot(model[2].xyz, model[2].xyz));
    vec3 n = normalize(mat3(model) * (aNormal / max(scale2, vec3(1e-8))));
    vNormal = n;
    vWorldPos = world.xyz;
    vColor = uSkinned ? aVertexColor * aColor : aColor;
    // Looking the shadow up a little off the surface keeps lit faces free of self-shadow stripes.
    vLightPos = uLightViewProj * vec4(world.xyz + n * uNormalOffset, 1.0);
    gl_Position = uViewProj * world;
}
)";

// The backdrop's colour seen along a unit direction, in linear light: a sky from the horizon up to
// the zenith, and below the horizon a sea that deepens as the view looks further down, with a
// soft band of haze where the two meet. The lit shader fogs toward the same colour.
#define SKY_FUNCTION                                                                \
    "uniform vec3 uSkyZenith;\n"                                                    \
    "uniform vec3 uSkyHorizon;\n"                                                   \
    "uniform vec3 uSeaHorizon;\n"                                                   \
    "uniform vec3 uSeaDeep;\n"                                                      \
    "vec3 SkyColor(vec3 d) {\n"                                                     \
    "    float up = d.y;\n"                                                         \
    "    vec3 sky = mix(uSkyHorizon, uSkyZenith, pow(clamp(up, 0.0, 1.0), 0.6));\n" \
    "    vec3 sea = mix(uSeaHorizon, uSeaDeep, pow(clamp(-up, 0.0, 1.0), 0.45));\n" \
    "    vec3 c = up >= 0.0 ? sky : sea;\n"                                         \
    "    return mix(c, uSkyHorizon, exp(-abs(up) * 24.0) * 0.8);\n"                 \
    "}\n"

// Alpha comes from the base colour and the blob fade alone; light and fog leave it as it is.
// Points outside the shadow map count as lit. Inside it nine lookups are averaged, so 3 lit out of
// 9 give 0.33, and uShadowStrength sets how much of that darkening shows. Faces turned from the
// light skip the lookup, having no direct light to lose. A uGlow or uUnlit of 1 shows the plain
// albedo. With a fog range of (20, 60), a point 30 away gets a quarter of the fog; a range whose
// end is not beyond its start turns fog off and so avoids dividing by zero.
const std::string_view kLitFragment = SKY_FUNCTION R"(
in vec3 vWorldPos;
in vec3 vLocalPos;
in vec3 vNormal;
in vec4 vColor;
in vec4 vLightPos;

uniform vec4 uColor;
uniform float uGlow;
uniform float uUnlit;
uniform float uCells;
uniform float uBlob;
uniform float uSky;
uniform float uReceiveShadows;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform sampler2DShadow uShadowMap;
uniform vec3 uCameraPos;
uniform vec3 uFogColor;
uniform vec2 uFogRange;

out vec4 fragColor;

vec3 ToLinear(vec3 c) { return pow(c, vec3(2.2)); }

float ShadowLight() {
    vec3 p = vLightPos.xyz / vLightPos.w * 0.5 + 0.5;
    if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
    float sum = 0.0;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            sum += texture(uShadowMap, vec3(p.xy + vec2(float(x), float(y)) * uShadowTexel, p.z - 0.0015));
    return sum / 9.0;
}

// How much of a floor cell's seam covers this point: the unit grid in world x and z, as wide as the
// gap between two risen floor cubes, so the floor reads as the cubes that rise out of it.
float CellSeam() {
    vec2 f = fract(vWorldPos.xz);
    vec2 edge = min(f, 1.0 - f);
    float d = min(edge.x, edge.y);
    float aa = max(fwidth(vWorldPos.x), fwidth(vWorldPos.z));
    return 1.0 - smoothstep(0.03 - aa, 0.03 + aa, d);
}

void main() {
    vec4 base = uColor * vColor;
    if (uBlob > 0.5) {
        // A soft disc on a unit plane: full in the middle, gone at the rim.
        float r = length(vLocalPos.xz) * 2.0;
        base.a *= 1.0 - smoothstep(0.3, 1.0, r);
    }
    vec3 albedo = ToLinear(base.rgb);
    vec3 n = normalize(vNormal);
    if (uCells > 0.0 && n.y > 0.5) {
        float seam = CellSeam();
        // A faint rim inside each cell, then the seam itself.
        vec2 f = fract(vWorldPos.xz);
        vec2 edge = min(f, 1.0 - f);
        float rim = 1.0 - smoothstep(0.03, 0.12, min(edge.x, edge.y));
        albedo *= mix(1.0, 0.93, rim * uCells);
        albedo *= mix(1.0, 0.62, seam * uCells);
    }
    vec3 toLight = -uLightDir;
    float direct = max(dot(n, toLight), 0.0);
    float shadow = 1.0;
    if (uReceiveShadows > 0.5 && direct > 0.0) shadow = ShadowLight();
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 lit = albedo * (ambient + uLightColor * direct * mix(1.0, shadow, uShadowStrength));
    vec3 color = mix(lit, albedo, clamp(max(uGlow, uUnlit), 0.0, 1.0));
    if (uFogRange.y > uFogRange.x) {
        float fog = clamp((length(vWorldPos - uCameraPos) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
        vec3 fogColor = uSky > 0.5 ? SkyColor(normalize(vWorldPos - uCameraPos)) : uFogColor;
        color = mix(color, fogColor, fog);
    }
    fragColor = vec4(pow(color, vec3(1.0 / 2.2)), base.a);
}
)";

// uLightViewProj has to be the matrix the lit shader gets, because that shader compares its own
// light-space depth with the depth stored here. No normal offset is applied on this side.
const std::string_view kDepthVertex = MESH_INPUTS R"(
uniform mat4 uLightViewProj;

void main() {
    gl_Position = uLightViewProj * (Model() * vec4(aPosition, 1.0));
}
)";

// The shadow framebuffer has no colour buffer, so this value goes nowhere; the depth is written by
// the rasteriser without help from the shader.
const std::string_view kDepthFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

#undef MESH_INPUTS

// The backdrop: one triangle over the whole screen, each pixel coloured by its view direction.
const std::string_view kSkyVertex = R"(
out vec2 vNdc;

void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The vertex shader turns vertex ids 0, 1 and 2 into (-1, -1), (3, -1) and (-1, 3), a triangle
// that covers the screen at the far depth. Here the pixel is taken back to a world point on its
// view ray; the depth of 0.5 is arbitrary, as other points on the ray give the same direction. The
// division by w undoes the perspective. uInverseViewProj must include the camera's translation,
// because uCameraPos is subtracted afterwards.
const std::string_view kSkyFragment = SKY_FUNCTION R"(
in vec2 vNdc;

uniform mat4 uInverseViewProj;
uniform vec3 uCameraPos;

out vec4 fragColor;

void main() {
    vec4 p = uInverseViewProj * vec4(vNdc, 0.5, 1.0);
    vec3 d = normalize(p.xyz / p.w - uCameraPos);
    fragColor = vec4(pow(SkyColor(d), vec3(1.0 / 2.2)), 1.0);
}
)";

#undef SKY_FUNCTION

// Positions count from the top-left corner with y downward, so y is flipped for GL. On an 800 by
// 600 screen, (0, 0) goes to (-1, 1) and (200, 150) to (-0.5, 0.5). uScreenSize must be in the
// same units as aPosition and not zero.
const std::string_view kUiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;

uniform vec2 uScreenSize;

out vec2 vUv;
out vec4 vColor;

void main() {
    vUv = aUv;
    vColor = aColor;
    vec2 ndc = vec2(aPosition.x / uScreenSize.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreenSize.y * 2.0);
    gl_Position = vec4(ndc, 0.0, 1.0);
}
)";

// Colours are multiplied as they come, without the conversion to linear light that the mesh shader
// does. A white, opaque texel leaves the vertex colour unchanged.
const std::string_view kUiFragment = R"(
in vec2 vUv;
in vec4 vColor;

uniform sampler2D uTexture;

out vec4 fragColor;

void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";

}  // namespace ShaderSources
}  // namespace Engine::Render

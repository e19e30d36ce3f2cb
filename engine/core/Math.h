// Engine math: glm types under the game's names, plus the helpers the game relies on.
// Y is up; the ground plane is X-Z. Angles given in degrees unless a name says otherwise.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <limits>

namespace Engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Vector2Int = glm::ivec2;
using Vector3Int = glm::ivec3;
using Quaternion = glm::quat;  // glm::quat(w, x, y, z); fields .x .y .z .w
using Matrix4 = glm::mat4;

/// RGBA colour with components in [0, 1].
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    Vector4 ToVector() const { return {r, g, b, a}; }
    bool operator==(const Color&) const = default;
};

/// Integer rectangle: cells x <= cx < x + width, y <= cy < y + height.
struct RectInt {
    int x = 0, y = 0, width = 0, height = 0;
    constexpr RectInt() = default;
    constexpr RectInt(int x_, int y_, int w_, int h_) : x(x_), y(y_), width(w_), height(h_) {}
    constexpr RectInt(Vector2Int pos, Vector2Int size) : x(pos.x), y(pos.y), width(size.x), height(size.y) {}
    Vector2Int Position() const { return {x, y}; }
    Vector2Int Size() const { return {width, height}; }
    Vector2Int Min() const { return {x, y}; }
    Vector2Int Max() const { return {x + width, y + height}; }
    bool Contains(Vector2Int p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    bool operator==(const RectInt&) const = default;
};

/// Float rectangle (x, y from the lower-left corner, width, height).
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    bool operator==(const Rect&) const = default;
};

namespace Math {

inline constexpr float Pi = 3.14159265358979f;
inline constexpr float Deg2Rad = Pi / 180.0f;
inline constexpr float Rad2Deg = 180.0f / Pi;
inline constexpr float MaxFloat = std::numeric_limits<float>::max();

/// Rounds to the nearest integer; a value exactly halfway goes to the even neighbour (0.5 -> 0, 1.5 -> 2).
int RoundToInt(float v);
/// The largest integer not above v.
int FloorToInt(float v);
float Clamp01(float v);
float Lerp(float a, float b, float t);
float LerpUnclamped(float a, float b, float t);
/// Where v lies between a and b, clamped to [0, 1]; 0 when a == b.
float InverseLerp(float a, float b, float v);

/// Critically damped spring toward target; `velocity` carries state between calls.
/// maxSpeed limits the rate of change (infinity for none); dt is the step in seconds.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt);
Vector2 SmoothDamp(Vector2 current, Vector2 target, Vector2& velocity, float smoothTime, float maxSpeed,
                   float dt);
Vector3 SmoothDamp(Vector3 current, Vector3 target, Vector3& velocity, float smoothTime, float maxSpeed,
                   float dt);

/// Rotation from Euler angles in degrees, applied about Z first, then X, then Y.
Quaternion Euler(Vector3 degrees);
inline Quaternion Euler(float x, float y, float z) {
    return Euler(Vector3{x, y, z});
}
/// Euler angles in degrees (each in [0, 360)) that Euler() turns back into q.
Vector3 ToEuler(Quaternion q);
/// Rotation about `axis` (need not be normalised) by `degrees`.
Quaternion AngleAxis(float degrees, Vector3 axis);
/// Rotation whose forward (+Z) is `forward` and whose up is as close to `up` as possible.
/// A zero forward gives the identity.
Quaternion LookRotation(Vector3 forward, Vector3 up = {0, 1, 0});
Quaternion Identity();

/// Unsigned angle in degrees between two vectors, in [0, 180]; 0 when either is zero.
float Angle(Vector2 from, Vector2 to);
float Angle(Vector3 from, Vector3 to);
/// Signed angle in degrees from `from` to `to`: positive counter-clockwise (2D).
float SignedAngle(Vector2 from, Vector2 to);
/// Signed angle in degrees from `from` to `to` about `axis` (3D; sign from the axis).
float SignedAngle(Vector3 from, Vector3 to, Vector3 axis);
/// Shortest signed difference between two angles in degrees, in (-180, 180].
float DeltaAngle(float current, float target);

Vector2 Normalized(Vector2 v);  // zero stays zero
Vector3 Normalized(Vector3 v);

}  // namespace Math
}  // namespace Engine

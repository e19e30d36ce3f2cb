/*
 * Scalar, vector and rotation helpers that hold no state of their own: the SmoothDamp functions
 * keep theirs in the caller's `velocity`, which has to be passed back at the next step. Euler and
 * ToEuler share one convention, the product Y * X * Z, and must change together. Degenerate input
 * such as a zero vector or an empty range gives zero or the identity.
 */
#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

namespace Engine::Math {

int RoundToInt(float v) {
    return static_cast<int>(std::nearbyint(v));
}  // default rounding mode: to even
int FloorToInt(float v) {
    // The cast alone truncates toward zero: -0.5 would become 0, where floor gives -1.
    return static_cast<int>(std::floor(v));
}
float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}

float InverseLerp(float a, float b, float v) {
    if (a == b) return 0;
    return Clamp01((v - a) / (b - a));
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt) {
    // Keeps omega finite when smoothTime is zero or negative.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    // Approximates exp(-x) without calling exp: at x = 1 it gives 1 / 2.715, about 0.368.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTarget = target;
    // Limits the distance the spring sees and moves its target to match, so a far target pulls no
    // harder than one at maxChange. An infinite maxSpeed leaves the distance as it is.
    float maxChange = maxSpeed * smoothTime;
    change = std::clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float result = target + (change + temp) * decay;
    // Never overshoot the original target.
    if ((originalTarget - current > 0.0f) == (result > originalTarget)) {
        result = originalTarget;
        velocity = dt > 0 ? (result - originalTarget) / dt : 0.0f;
    }
    return result;
}

template <typename V>
static V SmoothDampVec(V current, V target, V& velocity, float smoothTime, float maxSpeed, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    V change = current - target;
    V originalTarget = target;
    float maxChange = maxSpeed * smoothTime;
    float len = glm::length(change);
    // Scales the vector as a whole, not by component, so the direction to the target is kept.
    if (len > maxChange && len > 0) change = change / len * maxChange;
    target = current - change;
    V temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    V result = target + (change + temp) * decay;
    // Positive when the result lies beyond the target as seen from the start: the vector form of
    // the scalar overshoot test.
    if (glm::dot(originalTarget - current, result - originalTarget) > 0) {
        result = originalTarget;
        velocity = dt > 0 ? (result - originalTarget) / dt : V(0);
    }
    return result;
}

Vector2 SmoothDamp(Vector2 c, Vector2 t, Vector2& v, float st, float ms, float dt) {
    return SmoothDampVec(c, t, v, st, ms, dt);
}
Vector3 SmoothDamp(Vector3 c, Vector3 t, Vector3& v, float st, float ms, float dt) {
    return SmoothDampVec(c, t, v, st, ms, dt);
}

Quaternion Identity() {
    return Quaternion(1, 0, 0, 0);
}

Quaternion AngleAxis(float degrees, Vector3 axis) {
    if (glm::length(axis) == 0) return Identity();
    return glm::angleAxis(degrees * Deg2Rad, glm::normalize(axis));
}

Quaternion Euler(Vector3 d) {
    Quaternion qx = glm::angleAxis(d.x * Deg2Rad, Vector3(1, 0, 0));
    Quaternion qy = glm::angleAxis(d.y * Deg2Rad, Vector3(0, 1, 0));
    Quaternion qz = glm::angleAxis(d.z * Deg2Rad, Vector3(0, 0, 1));
    return qy * qx * qz;
}

static float Wrap360(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    // A tiny negative angle plus 360 can round to 360 itself, which has to become 0.
    if (a >= 360.0f) a -= 360.0f;
    return a;
}

Vector3 ToEuler(Quaternion q) {
    // R = Ry * Rx * Rz; m[col][row] in glm.
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    float sx = -m[2][1];  // row 1, col 2
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Within about 0.8 degrees of x = 90 or -90, cos x is nearly zero and the terms below lose
    // their precision; y and z then turn about almost the same axis.
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {  // gimbal lock: fold z into y
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {Wrap360(x * Rad2Deg), Wrap360(y * Rad2Deg), Wrap360(z * Rad2Deg)};
}

Quaternion LookRotation(Vector3 forward, Vector3 up) {
    if (glm::length(forward) < 1e-6f) return Identity();
    Vector3 f = glm::normalize(forward);
    Vector3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {  // forward parallel to up: pick any perpendicular
        // X serves as the helper axis when f is close to Y, so the cross product cannot vanish: f
        // = (0, 1, 0) gives r = (0, 0, 1).
        r = glm::cross(std::fabs(f.y) < 0.99f ? Vector3(0, 1, 0) : Vector3(1, 0, 0), f);
    }
    r = glm::normalize(r);
    Vector3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: local X, Y, Z in world space
    return glm::normalize(glm::quat_cast(m));
}

float Angle(Vector2 a, Vector2 b) {
    float d = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (d < 1e-15f) return 0;
    // Rounding can put the cosine of parallel vectors just above 1, where acos would return NaN.
    return std::acos(std::clamp(glm::dot(a, b) / d, -1.0f, 1.0f)) * Rad2Deg;
}

float Angle(Vector3 a, Vector3 b) {
    float d = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
    if (d < 1e-15f) return 0;
    return std::acos(std::clamp(glm::dot(a, b) / d, -1.0f, 1.0f)) * Rad2Deg;
}

float SignedAngle(Vector2 a, Vector2 b) {
    float s = a.x * b.y - a.y * b.x;
    // A zero cross product counts as positive, so exactly opposite vectors give 180, not -180.
    return Angle(a, b) * (s < 0 ? -1.0f : 1.0f);
}

float SignedAngle(Vector3 a, Vector3 b, Vector3 axis) {
    float s = glm::dot(axis, glm::cross(a, b));
    return Angle(a, b) * (s < 0 ? -1.0f : 1.0f);
}

float DeltaAngle(float current, float target) {
    // From 350 to 10, fmod gives -340 and adding 360 gives 20. From 10 to 350, 340 is over 180 and
    // becomes -20.
    float d = std::fmod(target - current, 360.0f);
    if (d < 0) d += 360.0f;
    if (d > 180.0f) d -= 360.0f;
    return d;
}

Vector2 Normalized(Vector2 v) {
    float l = glm::length(v);
    // A vector no longer than 1e-5 counts as zero, since its direction would be mostly rounding
    // noise.
    return l > 1e-5f ? v / l : Vector2(0);
}
Vector3 Normalized(Vector3 v) {
    float l = glm::length(v);
    return l > 1e-5f ? v / l : Vector3(0);
}

}  // namespace Engine::Math

// Conversions between the world and the ground plane (X-Z), floor division and random picks.
#pragma once

#include <cmath>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/scene/Transform.h"

namespace Brimvale::Utilities {

using Engine::Vector2;
using Engine::Vector2Int;
using Engine::Vector3;
using Engine::Vector3Int;

/// A uniformly chosen element; the list must not be empty.
template <typename T>
const T& RandomItem(const std::vector<T>& list) {
    return list[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(list.size())))];
}

/// Each coordinate to the nearest integer, a half going to the even neighbour.
inline Vector2Int RoundToInt(Vector2 v) {
    return {Engine::Math::RoundToInt(v.x), Engine::Math::RoundToInt(v.y)};
}
inline Vector2Int FloorToInt(Vector2 v) {
    return {Engine::Math::FloorToInt(v.x), Engine::Math::FloorToInt(v.y)};
}
inline Vector3Int FloorToInt(Vector3 v) {
    return {Engine::Math::FloorToInt(v.x), Engine::Math::FloorToInt(v.y), Engine::Math::FloorToInt(v.z)};
}
/// (v.x, 0, v.y): a ground-plane point or direction lifted into the world.
inline Vector3 GetXyZ(Vector2 v) {
    return {v.x, 0.0f, v.y};
}
/// (v.x, v.z): a world point or direction projected onto the ground plane.
inline Vector2 GetXZ(Vector3 v) {
    return {v.x, v.z};
}
inline Vector3 WithX(Vector3 v, float x) {
    return {x, v.y, v.z};
}
inline Vector3 WithY(Vector3 v, float y) {
    return {v.x, y, v.z};
}
inline Vector3 WithZ(Vector3 v, float z) {
    return {v.x, v.y, z};
}
/// Moves t to (v.x, its current y, v.z).
inline void SetXZ(Engine::Transform& t, Vector3 v) {
    t.SetPosition({v.x, t.Position().y, v.z});
}

/// Floor division for b > 0: Div(-1, 4) = -1, Div(-5, 4) = -2, Div(3, 4) = 0.
inline int Div(int a, int b) {
    if (a < 0) a = a - b + 1;
    return a / b;
}
inline Vector2Int Div(Vector2Int v, int a) {
    return {Div(v.x, a), Div(v.y, a)};
}

}  // namespace Brimvale::Utilities

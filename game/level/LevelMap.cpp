#include "game/level/LevelMap.h"

#include <algorithm>
#include <climits>

#include "engine/core/Trace.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SettingsReader.h"
#include "game/core/Constants.h"

namespace Brimvale::Level {

using Engine::RectInt;
using Engine::Vector2Int;

void LevelMap::Read(Engine::SettingsReader& r) {
    r.Optional("_invisibleWallsParent", _invisibleWallsParent);
    if (r.Has("_physicMaterial")) Engine::Physics::ReadMaterial(r, "_physicMaterial", _physicMaterial);
}

void LevelMap::Start() { Build(); }

void LevelMap::OnDestroy() { _lifetimeDisposables.Clear(); }

void LevelMap::Build() {
    if (_built) return;
    _built = true;
    BuildMap();
    BuildCollidersMap();
    BuildColliders();
    nlohmann::json platforms = nlohmann::json::array(), walls = nlohmann::json::array();
    for (const RectInt& p : _platforms) platforms.push_back({p.x, p.y, p.width, p.height});
    for (const RectInt& w : _walls) walls.push_back({w.x, w.y, w.width, w.height});
    Engine::Trace::Emit("level_map_built",
                        {{"platforms", platforms},
                         {"mapRect", {_mapRect.x, _mapRect.y, _mapRect.width, _mapRect.height}},
                         {"walls", walls}});
}

void LevelMap::BookPlatform(RectInt rect) { _platforms.push_back(rect); }

bool LevelMap::IsOnPlatform(Vector2Int cubePos) { return GetCube(cubePos) == 1; }

uint8_t& LevelMap::GetCube(Vector2Int pos) {
    if (!_mapRect.Contains(pos)) return _outOfMap;
    size_t i = static_cast<size_t>(pos.y - _mapRect.y) * static_cast<size_t>(_mapRect.width) +
               static_cast<size_t>(pos.x - _mapRect.x);
    return _map[i];
}

ECollider& LevelMap::GetCollider(int x, int z) { return GetCollider(Vector2Int(x, z)); }

ECollider& LevelMap::GetCollider(Vector2Int index) {
    if (!_collidersRect.Contains(_collidersRect.Position() + index)) return _outOfColliders;
    return _collidersMap[static_cast<size_t>(index.y) * static_cast<size_t>(_collidersRect.width) +
                         static_cast<size_t>(index.x)];
}

bool LevelMap::HasAdjacent(Vector2Int pos) {
    static const Vector2Int diagonals[] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (Vector2Int d : diagonals)
        if (GetCube(pos + d) == 1) return true;
    return false;
}

void LevelMap::BuildMap() {
    if (_platforms.empty()) {
        // A level without platforms has an empty map (nothing is walkable, no walls).
        _mapRect = RectInt(0, 0, 0, 0);
        _map.clear();
        return;
    }
    Vector2Int lo(INT_MAX, INT_MAX), hi(INT_MIN, INT_MIN);
    for (const RectInt& r : _platforms) {
        lo = glm::min(lo, r.Min());
        hi = glm::max(hi, r.Max());
    }
    _mapRect = RectInt(lo, hi - lo);
    _map.assign(static_cast<size_t>(_mapRect.width) * static_cast<size_t>(_mapRect.height), 0);
    for (const RectInt& r : _platforms)
        for (int z = r.y; z < r.y + r.height; ++z)
            for (int x = r.x; x < r.x + r.width; ++x) GetCube({x, z}) = 1;
}

void LevelMap::BuildCollidersMap() {
    if (_platforms.empty()) {
        _collidersRect = RectInt(0, 0, 0, 0);
        _collidersMap.clear();
        return;
    }
    _collidersRect = RectInt(_mapRect.Position() - Vector2Int(1, 1), _mapRect.Size() + Vector2Int(2, 2));
    _collidersMap.assign(static_cast<size_t>(_collidersRect.width) * static_cast<size_t>(_collidersRect.height),
                         ECollider::None);
    for (int z = 0; z < _collidersRect.height; ++z)
        for (int x = 0; x < _collidersRect.width; ++x) {
            Vector2Int cell = _collidersRect.Position() + Vector2Int(x, z);
            ECollider value = ECollider::None;
            if (GetCube(cell) == 0 && HasAdjacent(cell)) value = ECollider::ToCreate;
            GetCollider(x, z) = value;
        }
}

void LevelMap::BuildColliders() {
    for (int z = 0; z < _collidersRect.height; ++z) {
        int x = 0;
        while (x < _collidersRect.width) {
            if (GetCollider(x, z) != ECollider::ToCreate) {
                ++x;
                continue;
            }
            if (GetCollider(x + 1, z) == ECollider::ToCreate) {
                int k = 0;
                do {
                    GetCollider(x + k + 1, z) = ECollider::Created;
                    ++k;
                } while (GetCollider(x + k + 1, z) == ECollider::ToCreate);
                CreateCollider(x, z, k + 1, 1);
                x += k + 1;
                continue;
            }
            if (GetCollider(x, z + 1) == ECollider::ToCreate) {
                int k = 0;
                while (GetCollider(x, z + k + 1) == ECollider::ToCreate) {
                    GetCollider(x, z + k + 1) = ECollider::Created;
                    ++k;
                }
                CreateCollider(x, z, 1, k + 1);
            } else {
                CreateCollider(x, z, 1, 1);
            }
            ++x;
        }
    }
}

void LevelMap::CreateCollider(int x, int z, int w, int h) {
    int x0 = _collidersRect.x, z0 = _collidersRect.y;
    _walls.emplace_back(x0 + x, z0 + z, w, h);
    Engine::GameObject& wall = gameObject().GetScene().CreateObject("Invisible Wall");
    wall.SetLayer(Layers::InvisibleWalls);
    Engine::Vector3 size(static_cast<float>(w), 1.0f, static_cast<float>(h));
    Engine::Vector3 center(static_cast<float>(x0 + x) + w / 2.0f, 0.5f, static_cast<float>(z0 + z) + h / 2.0f);
    auto* box = wall.AddComponent<Engine::Physics::BoxCollider>();
    box->SetSize(size);
    box->SetCenter(center);
    box->SetMaterial(_physicMaterial);
    if (_invisibleWallsParent) wall.transform().SetParent(_invisibleWallsParent, true);
}

}  // namespace Brimvale::Level

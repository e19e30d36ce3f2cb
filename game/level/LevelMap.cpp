/*
 * Turns booked platform rectangles into a row-major grid of walkable cells, derives a second grid
 * of wall states one cell larger on every side, and creates box colliders from that. Start calls
 * Build, which runs the stages in order because each reads what the one before filled. Lookups
 * outside either grid give a shared zero or None, so neighbour checks need no bounds tests of
 * their own.
 */
#include "game/level/LevelMap.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/Trace.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneDataError.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SettingsReader.h"
#include "game/core/Constants.h"
#include "game/level/PlatformView.h"

namespace Brimvale::Level {

using Engine::RectInt;
using Engine::Vector2Int;

void LevelMap::Read(Engine::SettingsReader& r) {
    r.Optional("_invisibleWallsParent", _invisibleWallsParent);
    // Without this setting the material keeps its default of zero friction and zero bounciness.
    if (r.Has("_physicMaterial")) Engine::Physics::ReadMaterial(r, "_physicMaterial", _physicMaterial);
}

void LevelMap::Start() {
    Build();
}

void LevelMap::OnDestroy() {
    _lifetimeDisposables.Clear();
}

void LevelMap::Build() {
    if (_built) return;
    // Set before the work starts, so a later call does nothing, even after a build that failed.
    _built = true;
    if (BuildMap()) {
        BuildCollidersMap();
        BuildColliders();
    }
    // The trace is emitted for an empty or rejected map too, with a zero map rectangle and no
    // walls.
    nlohmann::json platforms = nlohmann::json::array(), walls = nlohmann::json::array();
    for (const RectInt& p : _platforms) platforms.push_back({p.x, p.y, p.width, p.height});
    for (const RectInt& w : _walls) walls.push_back({w.x, w.y, w.width, w.height});
    Engine::Trace::Emit("level_map_built",
                        {{"platforms", platforms},
                         {"mapRect", {_mapRect.x, _mapRect.y, _mapRect.width, _mapRect.height}},
                         {"walls", walls}});
}

void LevelMap::BookPlatform(RectInt rect) {
    // Only recorded here: a rectangle booked after Build joins the list but does not change the
    // grid.
    _platforms.push_back(rect);
}

bool LevelMap::IsOnPlatform(Vector2Int cubePos) {
    return GetCube(cubePos) == 1;
}

uint8_t& LevelMap::GetCube(Vector2Int pos) {
    // Callers get a reference to one shared member, so they must not write through it for a cell
    // outside the map.
    if (!_mapRect.Contains(pos)) return _outOfMap;
    // Rows run along x. In a map at (-2, 3) that is 5 wide, cell (0, 4) is at 1 * 5 + 2 = 7.
    size_t i = static_cast<size_t>(pos.y - _mapRect.y) * static_cast<size_t>(_mapRect.width) +
               static_cast<size_t>(pos.x - _mapRect.x);
    return _map[i];
}

ECollider& LevelMap::GetCollider(int x, int z) {
    return GetCollider(Vector2Int(x, z));
}

ECollider& LevelMap::GetCollider(Vector2Int index) {
    // An index one past the edge reads as None, which is what ends a wall run at the border of the
    // grid.
    if (!_collidersRect.Contains(_collidersRect.Position() + index)) return _outOfColliders;
    return _collidersMap[static_cast<size_t>(index.y) * static_cast<size_t>(_collidersRect.width) +
                         static_cast<size_t>(index.x)];
}

bool LevelMap::HasAdjacent(Vector2Int pos) {
    // A cell beside a lone one-cell platform does not qualify, only the four at its corners do.
    // Along a side two or more cells long, each bordering cell is diagonal to some platform cell
    // and qualifies.
    static const Vector2Int diagonals[] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    for (Vector2Int d : diagonals)
        if (GetCube(pos + d) == 1) return true;
    return false;
}

bool LevelMap::BuildMap() {
    _mapRect = RectInt(0, 0, 0, 0);
    _map.clear();
    // A level without platforms has an empty map (nothing is walkable, no walls).
    if (_platforms.empty()) return false;
    // In 64 bits: a rectangle booked far out must not wrap around on its way to the check.
    int64_t lox = INT64_MAX, loz = INT64_MAX, hix = INT64_MIN, hiz = INT64_MIN;
    // The upper bounds are exclusive: a platform at x = 3 with width 2 gives 5.
    for (const RectInt& r : _platforms) {
        lox = std::min<int64_t>(lox, r.x);
        loz = std::min<int64_t>(loz, r.y);
        hix = std::max<int64_t>(hix, int64_t{r.x} + r.width);
        hiz = std::max<int64_t>(hiz, int64_t{r.y} + r.height);
    }
    // A side of exactly 4096 cells passes and 4097 fails. On failure the map rectangle is still
    // the zero one set above, so every lookup reads as not walkable.
    if (hix - lox > MaxSide || hiz - loz > MaxSide || std::min(lox, loz) < -MaxCoordinate ||
        std::max(hix, hiz) > MaxCoordinate) {
        // Clamped so that the 64-bit bounds fit the int fields of the rectangle used for the
        // message.
        RectInt span(static_cast<int>(std::clamp<int64_t>(lox, INT_MIN, INT_MAX)),
                     static_cast<int>(std::clamp<int64_t>(loz, INT_MIN, INT_MAX)),
                     static_cast<int>(std::min<int64_t>(hix - lox, INT_MAX)),
                     static_cast<int>(std::min<int64_t>(hiz - loz, INT_MAX)));
        if (Engine::SceneManager::HasInstance())
            Engine::SceneManager::Instance().ReportFatalError(OversizeFault(span));
        return false;
    }
    // Must be set before the cells are filled, since GetCube uses it for both the bounds check and
    // the index.
    _mapRect = RectInt(static_cast<int>(lox), static_cast<int>(loz), static_cast<int>(hix - lox),
                       static_cast<int>(hiz - loz));
    _map.assign(static_cast<size_t>(_mapRect.width) * static_cast<size_t>(_mapRect.height), 0);
    // Overlapping platforms just write 1 to the same cell again.
    for (const RectInt& r : _platforms)
        for (int z = r.y; z < r.y + r.height; ++z)
            for (int x = r.x; x < r.x + r.width; ++x) GetCube({x, z}) = 1;
    return true;
}

std::string LevelMap::OversizeFault(RectInt span) const {
    // The outlier: the booking farthest from the median platform centre (robust to one stray piece).
    std::vector<double> xs, zs;
    for (const RectInt& r : _platforms) {
        xs.push_back(r.x + r.width / 2.0);
        zs.push_back(r.y + r.height / 2.0);
    }
    // A partial sort is enough to put the median at index size / 2. With four platforms that is
    // the third smallest centre.
    std::nth_element(xs.begin(), xs.begin() + xs.size() / 2, xs.end());
    std::nth_element(zs.begin(), zs.begin() + zs.size() / 2, zs.end());
    const double mx = xs[xs.size() / 2], mz = zs[zs.size() / 2];
    const RectInt* worst = &_platforms.front();
    double worstDistance = -1;
    for (const RectInt& r : _platforms) {
        // Distance to the platform's farthest edge on either axis. With the median at x = 2, a
        // platform at x = 10 of width 4 scores 12 on that axis. Adding the width as a double
        // avoids integer overflow.
        double d = std::max({std::fabs(r.x - mx), std::fabs(r.x + double(r.width) - mx), std::fabs(r.y - mz),
                             std::fabs(r.y + double(r.height) - mz)});
        // Starting from -1 accepts the first platform, and on a tie the later booking wins.
        if (d >= worstDistance) {
            worstDistance = d;
            worst = &r;
        }
    }
    // Fallback location, naming the map's own object, for when no initialized platform view booked
    // the worst rectangle.
    std::string where = Engine::DescribeDataLocation("scenes/" + gameObject().GetScene().Name() + ".json",
                                                     gameObject().Name(), TypeName(), "");
    for (PlatformView* p : gameObject().GetScene().FindObjectsOfType<PlatformView>(true))
        if (p->IsInitialized() && p->BookedRect() == *worst) {
            where = p->Location();
            break;
        }
    return where + ": the platform at cells " +
           Engine::Format("({0}, {1}) size {2} x {3}", worst->x, worst->y, worst->width, worst->height) +
           " stretches the level map to " + std::to_string(span.width) + " x " + std::to_string(span.height) +
           " cells, more than " + std::to_string(MaxSide) + " a side";
}

void LevelMap::BuildCollidersMap() {
    // Walls can stand just outside the map, hence the margin: a 3 x 2 map at (0, 0) gives a 5 x 4
    // wall grid at (-1, -1).
    _collidersRect = RectInt(_mapRect.Position() - Vector2Int(1, 1), _mapRect.Size() + Vector2Int(2, 2));
    _collidersMap.assign(
        static_cast<size_t>(_collidersRect.width) * static_cast<size_t>(_collidersRect.height),
        ECollider::None);
    for (int z = 0; z < _collidersRect.height; ++z)
        for (int x = 0; x < _collidersRect.width; ++x) {
            Vector2Int cell = _collidersRect.Position() + Vector2Int(x, z);
            ECollider value = ECollider::None;
            // Margin cells lie outside the map and read 0, so they count as not walkable here.
            if (GetCube(cell) == 0 && HasAdjacent(cell)) value = ECollider::ToCreate;
            GetCollider(x, z) = value;
        }
}

void LevelMap::BuildColliders() {
    // Greedy merge, row by row, preferring runs along x over runs along z. A 2 x 2 platform is
    // ringed by 12 cells, covered by four walls: the whole first row (4 x 1), two side columns (1
    // x 3 each), and the 2 x 1 remainder of the last row.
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
                    // Writing is limited to cells just read as ToCreate, so the shared out-of-grid
                    // value is never changed. The run's first cell stays ToCreate, which is
                    // harmless because the scan does not return to it.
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
                    // Marks cells in later rows as taken, so the scan skips them when it gets
                    // there.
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
    // Wall-grid indices become world cells by adding the grid's lower corner.
    _walls.emplace_back(x0 + x, z0 + z, w, h);
    Engine::GameObject& wall = gameObject().GetScene().CreateObject("Invisible Wall");
    wall.SetLayer(Layers::InvisibleWalls);
    Engine::Vector3 size(static_cast<float>(w), 1.0f, static_cast<float>(h));
    // Halving as floats keeps the half cell of odd sizes. A 2 x 1 wall whose world cell is (0, 2)
    // is centred at (1, 0.5, 2.5), and its box is one unit high.
    Engine::Vector3 center(static_cast<float>(x0 + x) + w / 2.0f, 0.5f,
                           static_cast<float>(z0 + z) + h / 2.0f);
    auto* box = wall.AddComponent<Engine::Physics::BoxCollider>();
    box->SetSize(size);
    box->SetCenter(center);
    box->SetMaterial(_physicMaterial);
    if (_invisibleWallsParent) wall.transform().SetParent(_invisibleWallsParent, true);
}

}  // namespace Brimvale::Level

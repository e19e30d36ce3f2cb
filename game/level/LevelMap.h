// The level's map of walkable cells. Platforms book their rectangles before the first frame; on its
// first frame the map builds the grid, marks the non-walkable cells that touch the walkable area at
// a corner, and covers them with invisible walls merged into horizontal and vertical runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/rx/Subscription.h"
#include "engine/scene/Component.h"
#include "game/level/ECollider.h"
#include "game/level/ILevelMap.h"

namespace Engine {
class Transform;
}

namespace Brimvale::Level {

class LevelMap : public Engine::Component, public ILevelMap {
public:
    /// The largest map, in cells a side; a level beyond it is a load error.
    static constexpr int MaxSide = 4096;
    /// How far from the origin a platform may lie, in cells (floats stop holding every whole
    /// number beyond it).
    static constexpr int MaxCoordinate = 1 << 24;

    /// Settings: "_invisibleWallsParent" (#object), "_physicMaterial" ({"friction", "bounciness"}).
    void Read(Engine::SettingsReader& reader) override;
    void Start() override;
    void OnDestroy() override;

    void BookPlatform(Engine::RectInt rect) override;
    bool IsOnPlatform(Engine::Vector2Int cubePos) override;

    /// The map cell of pos, or the shared out-of-map value (0) outside the map rectangle.
    uint8_t& GetCube(Engine::Vector2Int pos);
    /// The wall state at an index relative to the lower corner of the wall grid; None outside it.
    ECollider& GetCollider(int x, int z);
    ECollider& GetCollider(Engine::Vector2Int index);
    /// Whether a diagonal neighbour of pos is walkable (orthogonal neighbours are not looked at).
    bool HasAdjacent(Engine::Vector2Int pos);

    const std::vector<Engine::RectInt>& Platforms() const { return _platforms; }
    Engine::RectInt MapRect() const { return _mapRect; }
    Engine::RectInt CollidersRect() const { return _collidersRect; }
    /// The walls made, in creation order, in world cells (x, z, width, height).
    const std::vector<Engine::RectInt>& Walls() const { return _walls; }
    /// Builds the grid and walls now (the first frame does this). A map beyond MaxSide a side is
    /// reported as a fatal load error naming the outlying platform and stays empty.
    void Build();

private:
    bool BuildMap();
    std::string OversizeFault(Engine::RectInt mapRect) const;
    void BuildCollidersMap();
    void BuildColliders();
    void CreateCollider(int x, int z, int w, int h);

    Engine::Transform* _invisibleWallsParent = nullptr;
    Engine::Physics::PhysicsMaterial _physicMaterial{0.0f, 0.0f};
    Engine::SubscriptionBag _lifetimeDisposables;
    std::vector<Engine::RectInt> _platforms;
    std::vector<ECollider> _collidersMap;
    ECollider _outOfColliders = ECollider::None;
    Engine::RectInt _collidersRect;
    std::vector<uint8_t> _map;
    uint8_t _outOfMap = 0;
    Engine::RectInt _mapRect;
    std::vector<Engine::RectInt> _walls;
    bool _built = false;
};

}  // namespace Brimvale::Level

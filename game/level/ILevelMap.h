// The grid of walkable cells: platforms book their rectangles, the rest of the game asks whether a
// ground cell lies on a platform.
#pragma once

#include "engine/core/Math.h"

namespace Brimvale::Level {

class ILevelMap {
public:
    virtual ~ILevelMap() = default;
    virtual void BookPlatform(Engine::RectInt rect) = 0;
    virtual bool IsOnPlatform(Engine::Vector2Int cubePos) = 0;
};

}  // namespace Brimvale::Level

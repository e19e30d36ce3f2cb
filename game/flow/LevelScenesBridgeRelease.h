// Bound in every level container: when the level scene unloads, it empties the project's bridge
// of that level's objects (unless a newer level has filled it since).
#pragma once

#include "engine/di/Interfaces.h"

namespace Brimvale {

class LevelScenesBridge;

class LevelScenesBridgeRelease : public Engine::Di::IDisposable {
public:
    LevelScenesBridgeRelease(LevelScenesBridge& bridge, const Engine::Di::Container& level)
        : _bridge(bridge), _level(level) {}
    void Dispose() override;

private:
    LevelScenesBridge& _bridge;
    const Engine::Di::Container& _level;
};

}  // namespace Brimvale

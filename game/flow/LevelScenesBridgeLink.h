// Bound last in every level container: once the container is built it fills the project's bridge
// with the level's player view, player controller and coins manager (optional injection: what the
// level lacks stays empty), and when the level scene unloads it empties the bridge of them (unless
// a newer level has filled it since).
#pragma once

#include "engine/di/Interfaces.h"

namespace Brimvale {

class LevelScenesBridge;

class LevelScenesBridgeLink : public Engine::Di::IInjectable, public Engine::Di::IDisposable {
public:
    explicit LevelScenesBridgeLink(LevelScenesBridge& bridge) : _bridge(bridge) {}
    void Inject(Engine::Di::Container& level) override;
    void Dispose() override;

private:
    LevelScenesBridge& _bridge;
    const Engine::Di::Container* _level = nullptr;
};

}  // namespace Brimvale

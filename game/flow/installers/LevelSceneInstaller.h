// The installer of every level scene: binds the level's objects and hands them to the main scene
// through the project's bridge.
#pragma once

#include <memory>

#include "engine/di/Interfaces.h"
#include "engine/scene/Component.h"
#include "game/core/configs/CoinsConfig.h"

namespace Brimvale {
class LevelScenesBridge;
}

namespace Brimvale::Installers {

class LevelSceneInstaller : public Engine::Component,
                            public Engine::Di::IInstaller,
                            public Engine::Di::IInjectable {
public:
    void Inject(Engine::Di::Container& project) override;
    void InstallBindings(Engine::Di::Container& container, Engine::Scene& scene) override;

private:
    LevelScenesBridge* _bridge = nullptr;
    Configs::CoinsConfig* _coinsConfig = nullptr;
};

}  // namespace Brimvale::Installers

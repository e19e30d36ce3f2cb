// The main scene's installer: its components take the project's bindings; it adds none.
#pragma once

#include "engine/di/Interfaces.h"
#include "engine/scene/Component.h"

namespace Brimvale::Installers {

class MainSceneInstaller : public Engine::Component, public Engine::Di::IInstaller {
public:
    void InstallBindings(Engine::Di::Container&, Engine::Scene&) override {}
};

}  // namespace Brimvale::Installers

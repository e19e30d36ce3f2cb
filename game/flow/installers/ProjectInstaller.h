// Bindings for the whole run: the bridge to the loaded level, the run state and the shared records.
#pragma once

#include <memory>

#include "engine/di/Interfaces.h"
#include "engine/scene/Component.h"
#include "game/core/configs/RootConfig.h"

namespace Brimvale::Installers {

class ProjectInstaller : public Engine::Component, public Engine::Di::IInstaller {
public:
    /// "_rootConfig": the name of the root record under assets/configs.
    void Read(Engine::SettingsReader& reader) override;
    void InstallBindings(Engine::Di::Container& container, Engine::Scene& scene) override;

private:
    std::shared_ptr<Configs::RootConfig> _rootConfig;
};

}  // namespace Brimvale::Installers

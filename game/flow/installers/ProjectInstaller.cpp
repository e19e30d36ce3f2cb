/*
 * Loads the root configuration record while the component's settings are read, then binds that
 * record, its coin, finish and player parts and the run-wide session objects into the project
 * container. InstallBindings dereferences the record, so Read has to have loaded it first.
 */
#include "game/flow/installers/ProjectInstaller.h"

#include "engine/core/CurrentRun.h"
#include "engine/di/Container.h"
#include "engine/scene/SettingsReader.h"
#include "game/core/Singletons.h"
#include "game/core/configs/ConfigStore.h"
#include "game/session/LevelScenesBridge.h"
#include "game/session/RuntimeGameState.h"

namespace Brimvale::Installers {

void ProjectInstaller::Read(Engine::SettingsReader& r) {
    std::string name;
    r.Field("_rootConfig", name);
    try {
        _rootConfig = Configs::ConfigStore::Get<Configs::RootConfig>(name);
    } catch (const std::exception& e) {
        // A failed load is reported against the setting that named the record, with the
        // exception's own message.
        r.Fail("_rootConfig", e.what());
    }
}

void ProjectInstaller::InstallBindings(Engine::Di::Container& c, Engine::Scene&) {
    // First: the run's singletons register in it from the first scene on, and it goes with the run.
    c.BindInstance(std::make_shared<Engine::RunPart<Utilities::Singletons>>());
    c.BindInstance(std::make_shared<LevelScenesBridge>());
    c.BindInstance(std::make_shared<RuntimeGameState>());
    c.BindInstance(_rootConfig);
    c.BindInstance(_rootConfig->Coins);
    c.BindInstance(_rootConfig->Finish);
    c.BindInstance(_rootConfig->Player);
}

}  // namespace Brimvale::Installers

/*
 * Checks that a clash between bindings in the project template is reported with that template's
 * path. Two children of the project root carry the same installer, and loading an empty scene
 * brings the clash out. The error is read from the scene manager, not caught as an exception.
 */
#include "engine/di/SceneContexts.h"

#include <gtest/gtest.h>

#include "engine/core/Assets.h"
#include "engine/di/Interfaces.h"
#include "engine/scene/Component.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"
#include "support/TempDir.h"

namespace Engine::Di::ContextTests {

struct Clock {};

// Binds one shared clock: placed twice, it binds it twice.
class ClockInstaller final : public Component, public IInstaller {
public:
    // Bindings clash by type, so a second installer collides although its _clock is another
    // object.
    void InstallBindings(Container& container, Scene&) override { container.BindInstance(_clock); }

private:
    Clock _clock;
};

namespace {

// Runs during static initialisation, so the type name used in the template is known before the
// test loads it.
[[maybe_unused]] const bool kRegistered = [] {
    ComponentRegistry::Instance().Add<ClockInstaller>();
    return true;
}();

// A fault in the project's bindings names the file they come from.
TEST(SceneContexts, ADuplicateProjectBindingNamesTheProjectFile) {
    TestSupport::TempDir dir;
    dir.Write("templates/Project.json", R"({ "root": { "name": "Project", "children": [
        { "name": "A", "components": [ { "type": "Engine::Di::ContextTests::ClockInstaller" } ] },
        { "name": "B", "components": [ { "type": "Engine::Di::ContextTests::ClockInstaller" } ] } ] } })");
    Assets::SetRoot(dir.Path());
    {
        // The contexts take the manager by reference, so they are declared after it and destroyed
        // before it.
        SceneManager scenes;
        SceneContexts contexts(scenes, "Project");
        scenes.LoadSceneFromData("Level", nlohmann::json{{"objects", nlohmann::json::array()}},
                                 "scenes/Level.json");
        const std::string& error = scenes.FatalError();
        EXPECT_NE(error.find("duplicate binding for Engine::Di::ContextTests::Clock in project (file "
                             "'templates/Project.json')"),
                  std::string::npos)
            << error;
    }
    // The asset root is shared by the whole process and would otherwise still point at the
    // temporary directory.
    Assets::SetRoot(BRIMVALE_ASSETS_DIR);
}

}  // namespace
}  // namespace Engine::Di::ContextTests

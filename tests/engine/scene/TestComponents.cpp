#include "TestComponents.h"

#include "engine/scene/ComponentRegistry.h"

namespace {

// This binary links these types directly, so a static initialiser can add them by name.
[[maybe_unused]] const bool kRegistered = [] {
    Engine::ComponentRegistry& components = Engine::ComponentRegistry::Instance();
    components.Add<SceneTests::Recorder>();
    components.Add<SceneTests::Thrower>();
    components.Add<SceneTests::Settings>();
    return true;
}();

}  // namespace

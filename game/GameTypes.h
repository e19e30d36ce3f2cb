// The one list of the game's component and entity-system types, by the names scene data uses:
// the game's door into the engine. Called after Engine::RegisterEngineTypes, before any scene loads.
#pragma once

namespace Engine {
class ComponentRegistry;
namespace Ecs {
class SystemRegistry;
}
}  // namespace Engine

namespace Brimvale {

void RegisterGameTypes(Engine::ComponentRegistry& components, Engine::Ecs::SystemRegistry& systems);

}  // namespace Brimvale

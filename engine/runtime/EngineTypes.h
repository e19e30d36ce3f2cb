// The one list of the engine's component and entity-system types, by the names scene data uses.
// The program and the test main call it (and then Brimvale::RegisterGameTypes) before any scene loads.
#pragma once

namespace Engine {

class ComponentRegistry;
namespace Ecs {
class SystemRegistry;
}

void RegisterEngineTypes(ComponentRegistry& components, Ecs::SystemRegistry& systems);

}  // namespace Engine

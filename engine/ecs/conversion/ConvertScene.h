// Scene-to-entity conversion, called by the runtime when a scene has been built (before any of
// its objects wakes up).
#pragma once

namespace Engine {
class Scene;
}

namespace Engine::Ecs {

class World;

/// Converts every object tree of `scene` whose root carries ConvertToEntity (the top-most such
/// object of a branch) into entities of `world`, then destroys those authored objects. Problems
/// in single components are logged; the rest of the scene converts.
void ConvertScene(Scene& scene, World& world);

}  // namespace Engine::Ecs

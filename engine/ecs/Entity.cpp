/*
 * Turns an entity handle into text for messages; index 5 with generation 0 reads "Entity(deferred
 * 5)".
 */
#include "engine/ecs/Entity.h"

namespace Engine::Ecs {

std::string ToString(Entity e) {
    if (e.IsNull()) return "Entity(null)";
    if (e.IsDeferred()) return "Entity(deferred " + std::to_string(e.Index) + ")";
    return "Entity(" + std::to_string(e.Index) + ":" + std::to_string(e.Generation) + ")";
}

}  // namespace Engine::Ecs

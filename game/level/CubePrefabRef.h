// Entity component: the one reference, per level, to the floor cube's entity template.
#pragma once

#include "engine/ecs/Entity.h"

namespace Brimvale::ECS {

struct CubePrefabRef {
    Engine::Ecs::Entity CubePrefab;
    // The template is not part of whoever holds the reference: no remapping.
};

}  // namespace Brimvale::ECS

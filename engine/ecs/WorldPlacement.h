// Where an entity is in the world: its Translation and Rotation composed with those of its
// Parent chain (entities without a parent are placed in the world directly). For drawing and
// tools; O(depth of the chain).
#pragma once

#include "engine/core/Math.h"
#include "engine/ecs/Entity.h"

namespace Engine::Ecs {

class EntityManager;

struct Placement {
    Vector3 Position{0};
    Quaternion Rotation{1, 0, 0, 0};
};

/// Missing Translation or Rotation count as zero and identity; a parent that no longer exists
/// ends the chain. A chain deeper than 64 (a loop of Parent links) stops there.
Placement WorldPlacement(const EntityManager& entities, Entity e);

}  // namespace Engine::Ecs

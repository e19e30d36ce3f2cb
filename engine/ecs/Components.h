// The built-in components of every entity world.
#pragma once

#include <initializer_list>
#include <vector>

#include "engine/core/BlockPool.h"
#include "engine/core/Math.h"
#include "engine/ecs/Entity.h"

namespace Engine::Ecs {

/// Position: in the world for an entity without Parent, relative to the parent otherwise.
struct Translation {
    Vector3 Value{0};
};

/// Orientation: in the world for an entity without Parent, relative to the parent otherwise.
struct Rotation {
    Quaternion Value{1, 0, 0, 0};
};

/// Places the entity relative to another; an entity with a parent follows it.
struct Parent {
    Entity Value;
    template <typename F>
    void VisitEntities(F&& visit) {
        visit(Value);
    }
};

/// The entities that belong together: a template root lists its whole copy, root first.
/// Instantiating the root copies every listed entity; destroying it destroys them all;
/// enabling or disabling it does the same for all.
/// The list's memory is kept for the next group when one goes: a ragdoll made as an enemy dies
/// takes the list of one that was cleared away.
struct LinkedEntityGroup {
    using List = std::vector<Entity, PoolAllocator<Entity>>;
    List Entities;
    LinkedEntityGroup() = default;
    LinkedEntityGroup(std::initializer_list<Entity> entities) : Entities(entities) {}
    explicit LinkedEntityGroup(const std::vector<Entity>& entities)
        : Entities(entities.begin(), entities.end()) {}
    template <typename F>
    void VisitEntities(F&& visit) {
        for (Entity& e : Entities) visit(e);
    }
};

/// Tag of an entity template: queries skip it unless they ask for templates, and copies made by
/// Instantiate lose it.
struct Prefab {};

/// Tag of a switched-off entity: queries skip it unless they ask for disabled entities.
struct Disabled {};

}  // namespace Engine::Ecs

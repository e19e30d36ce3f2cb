/*
 * Walks from an entity up its Parent links, folding each level's rotation and translation into the
 * result.
 */
#include "engine/ecs/WorldPlacement.h"

#include "engine/ecs/EntityManager.h"

namespace Engine::Ecs {

Placement WorldPlacement(const EntityManager& entities, Entity e) {
    Placement p;
    for (int depth = 0; depth < 64 && entities.Exists(e); ++depth) {
        // A child at (1,0,0) under an unrotated parent at (0,0,5) ends at (1,0,5); the parent's
        // rotation would turn the child's offset first.
        const auto* t = entities.TryGetComponent<Translation>(e);
        const auto* r = entities.TryGetComponent<Rotation>(e);
        Quaternion q = r ? r->Value : Quaternion{1, 0, 0, 0};
        // Child placement first, then the parent's: world = parent * local.
        p.Position = q * p.Position + (t ? t->Value : Vector3{0});
        p.Rotation = q * p.Rotation;
        const auto* parent = entities.TryGetComponent<Parent>(e);
        if (!parent) break;
        e = parent->Value;
    }
    return p;
}

}  // namespace Engine::Ecs

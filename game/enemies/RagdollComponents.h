// Entity components of ragdolls: the named limbs of a ragdoll root, and the one reference to the
// ragdoll template.
#pragma once

#include "engine/ecs/Entity.h"

namespace Brimvale::ECS {

struct RagdollComponent {
    Engine::Ecs::Entity Head, Torso, Hips, LeftUpperArm, RightUpperArm, LeftUpperLeg, RightUpperLeg;

    template <typename F>
    void VisitEntities(F&& visit) {
        visit(Head), visit(Torso), visit(Hips), visit(LeftUpperArm), visit(RightUpperArm),
            visit(LeftUpperLeg), visit(RightUpperLeg);
    }
};

struct RagdollPrefabRef {
    Engine::Ecs::Entity RagdollPrefab;
    // The template is not part of whoever holds the reference: no remapping.
};

}  // namespace Brimvale::ECS

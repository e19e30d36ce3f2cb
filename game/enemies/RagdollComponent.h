// Entity component of a ragdoll root: its named limbs.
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

}  // namespace Brimvale::ECS

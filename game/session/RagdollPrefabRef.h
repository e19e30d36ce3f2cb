// Entity component: the one reference to the ragdoll template, authored in the main scene. It lives
// for the whole run, so closing a level keeps it (with the physics settings) and destroys the rest.
#pragma once

#include "engine/ecs/Entity.h"

namespace Brimvale::ECS {

struct RagdollPrefabRef {
    Engine::Ecs::Entity RagdollPrefab;
    // The template is not part of whoever holds the reference: no remapping.
};

}  // namespace Brimvale::ECS

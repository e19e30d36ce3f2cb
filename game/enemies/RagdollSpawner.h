// Entry point for scene code that wants a ragdoll; the ragdoll spawn system takes the requests.
#pragma once

#include "engine/rx/Signal.h"
#include "game/enemies/RagdollSpawnCommand.h"

namespace Brimvale::Ragdolls {

class RagdollSpawner {
public:
    static Engine::Signal<RagdollSpawnCommand>& OnSpawnRagdoll();
    /// rotationY in degrees: the Euler Y angle of the dead enemy's root.
    static void SpawnRagdoll(Engine::Vector3 position, float rotationY, Engine::Vector3 impulse);
};

}  // namespace Brimvale::Ragdolls

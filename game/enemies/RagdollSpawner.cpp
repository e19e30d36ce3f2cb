/*
 * Passes spawn requests from scene code to whoever listens on one shared signal.
 */
#include "game/enemies/RagdollSpawner.h"

namespace Brimvale::Ragdolls {

Engine::Signal<RagdollSpawnCommand>& RagdollSpawner::OnSpawnRagdoll() {
    // Created on the first call, so listener and raiser may come in either order.
    static Engine::Signal<RagdollSpawnCommand> signal;
    return signal;
}

void RagdollSpawner::SpawnRagdoll(Engine::Vector3 position, float rotationY, Engine::Vector3 impulse,
                                  const std::string& object) {
    OnSpawnRagdoll().Raise(RagdollSpawnCommand(position, rotationY, impulse, object));
}

}  // namespace Brimvale::Ragdolls

/*
 * Each press of Space raises one request, turned -45 degrees and thrown straight up at 75.
 */
#include "game/enemies/RagdollSpawnTest.h"

#include "engine/input/Input.h"
#include "game/enemies/RagdollSpawner.h"

namespace Brimvale::Ragdolls {

void RagdollSpawnTest::Update() {
    if (Engine::Input::GetKeyDown("Space")) RagdollSpawner::SpawnRagdoll({1, 0, 1}, -45, {0, 75, 0});
}

}  // namespace Brimvale::Ragdolls

/*
 * Hands its own object to the engine's keep-alive call on Awake.
 */
#include "game/core/DontDestroyOnLoad.h"

#include "engine/scene/GameObject.h"

namespace Brimvale::Utilities {

void DontDestroyOnLoad::Awake() {
    Engine::DontDestroyOnLoad(gameObject());
}

}  // namespace Brimvale::Utilities

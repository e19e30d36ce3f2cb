/*
 * Disposal passes the stored level container to the bridge's Release.
 */
#include "game/flow/LevelScenesBridgeRelease.h"

#include "game/session/LevelScenesBridge.h"

namespace Brimvale {

void LevelScenesBridgeRelease::Dispose() {
    _bridge.Release(_level);
}

}  // namespace Brimvale

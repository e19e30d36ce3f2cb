// One push of one object by one wave in one frame.
#pragma once

#include "engine/core/Math.h"

namespace Brimvale::Waves {

class PushableBase;

struct PushCommand {
    PushableBase* Pushable = nullptr;
    /// Unit direction of the push: outward from the wave, tilted upward.
    Engine::Vector3 ImpulseDir{0};
    /// The pushing wave's spawn time; receivers take one push per wave by it.
    float SpawnTime = 0;
    /// 1 at the wave's centre, falling to 0 at the near radius.
    float Proximity = 0;
    /// The pushing wave has no direction.
    bool IsSuperWave = false;

    PushCommand() = default;
    PushCommand(PushableBase& pushable, Engine::Vector3 impulseDir, float spawnTime, float proximity,
                bool isSuperWave)
        : Pushable(&pushable),
          ImpulseDir(impulseDir),
          SpawnTime(spawnTime),
          Proximity(proximity),
          IsSuperWave(isSuperWave) {}
};

}  // namespace Brimvale::Waves

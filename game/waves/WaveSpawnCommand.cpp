/*
 * Stamps a new wave with the current game time; waves created at the same time carry equal stamps.
 */
#include "game/waves/WaveSpawnCommand.h"

#include "engine/core/Time.h"

namespace Brimvale::Waves {

WaveSpawnCommand::WaveSpawnCommand(Engine::Vector2 pos, std::optional<Engine::Vector2> dir, int radius)
    : Pos(pos),
      Dir(dir),
      SpawnTime(static_cast<float>(Engine::Time::time())),
      HapticPlayed(false),
      Radius(radius) {}

}  // namespace Brimvale::Waves

/*
 * Stamps a new wave with the game clock as a float, the form WavesManager::Update subtracts it in.
 */
#include "game/waves/WaveSpawnCommand.h"

#include "engine/core/Time.h"

namespace Brimvale::Waves {

WaveSpawnCommand::WaveSpawnCommand(Engine::Vector2 pos, std::optional<Engine::Vector2> dir)
    : Pos(pos), Dir(dir), SpawnTime(static_cast<float>(Engine::Time::time())), HapticPlayed(false) {}

}  // namespace Brimvale::Waves

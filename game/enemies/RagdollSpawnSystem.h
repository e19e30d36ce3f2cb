// Turns ragdoll requests into ragdolls: a copy of the ragdoll template placed where the enemy stood,
// turned its way, each named limb thrown along the wave's impulse with a random deviation and spin.
#pragma once

#include <random>

#include "engine/ecs/Entity.h"
#include "engine/ecs/SystemBase.h"
#include "game/core/HandOffQueue.h"
#include "game/enemies/RagdollSpawnCommand.h"

namespace Brimvale::Configs {
struct RagdollConfig;
}

namespace Brimvale::ECS {

class RagdollSpawnSystem : public Engine::Ecs::SystemBase {
protected:
    void OnCreate() override;
    void OnStartRunning() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void Spawn(const Configs::RagdollConfig& config, Engine::Ecs::Entity prefab,
               const Ragdolls::RagdollSpawnCommand& command);
    void AddImpulse(const Configs::RagdollConfig& config, const Ragdolls::RagdollSpawnCommand& command,
                    Engine::Ecs::Entity bodyPart);
    float Draw(float min, float max);

    std::mt19937 _random;
    Utilities::HandOffQueue<Ragdolls::RagdollSpawnCommand> _commands;
};

}  // namespace Brimvale::ECS

// Turns ragdoll requests into ragdolls: a copy of the ragdoll template placed where the enemy stood,
// turned its way, each named limb thrown along the wave's impulse with a random deviation and spin.
// Then follows each one until it comes to rest (traced as ragdoll_rest: how high its hips lie
// above the floor it fell from, and when); one that falls off the platforms into the sea goes under
// with a splash and is removed.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "engine/ecs/Entity.h"
#include "engine/ecs/SystemBase.h"
#include "game/core/HandOffQueue.h"
#include "game/enemies/RagdollComponent.h"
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
    /// Traces the rest of the ragdolls that came to rest since the last update, sinks those that
    /// fell into the sea and forgets those that are gone.
    void Follow();

    struct Fallen {
        Engine::Ecs::Entity root;
        RagdollComponent parts;
        std::string object;
        double fellAt;
        float floorY;
        float standingHeight;  // of the hips above the feet, as the template stands
        bool restTraced = false;
    };
    std::vector<Fallen> _fallen;
    std::mt19937 _random;
    Utilities::HandOffQueue<Ragdolls::RagdollSpawnCommand> _commands;
};

}  // namespace Brimvale::ECS

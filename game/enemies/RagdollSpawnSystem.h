// Turns ragdoll requests into ragdolls: a copy of the ragdoll template placed where the enemy stood,
// turned its way, each named limb thrown along the wave's impulse with a random deviation and spin.
#pragma once

#include <deque>
#include <random>

#include "engine/ecs/Entity.h"
#include "engine/ecs/SystemBase.h"
#include "engine/rx/Subscription.h"
#include "game/enemies/RagdollSpawnCommand.h"

namespace Brimvale::ECS {

class RagdollSpawnSystem : public Engine::Ecs::SystemBase {
protected:
    void OnCreate() override;
    void OnStartRunning() override;
    void OnUpdate() override;
    void OnDestroy() override;

private:
    void AddImpulse(const Ragdolls::RagdollSpawnCommand& command, Engine::Ecs::Entity bodyPart);
    float Draw(float min, float max);

    Engine::SubscriptionBag _lifetimeDisposables;
    std::mt19937 _random;
    std::deque<Ragdolls::RagdollSpawnCommand> _commands;
};

}  // namespace Brimvale::ECS

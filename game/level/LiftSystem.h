// Moves the floor cubes: each waits until the wave front reaches its cell, bobs up and down a
// configured number of times with falling height, and is destroyed when its motion ends.
#pragma once

#include "engine/ecs/EntityCommandBuffer.h"
#include "engine/ecs/SystemBase.h"

namespace Brimvale::Configs {
struct WaveConfig;
}

namespace Brimvale::ECS {

struct LiftComponent;

class LiftSystem : public Engine::Ecs::SystemBase {
public:
    LiftSystem();

    /// The height of a cube at time `now` (the entity world's elapsed time), and whether its motion
    /// has ended.
    struct Lift {
        float y;
        bool finished;
    };
    static Lift LiftSin(const Configs::WaveConfig& config, const LiftComponent& lift, float now);

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    Engine::Ecs::EntityQuery _query;
    // Kept from update to update so that recording the destruction of cubes reuses its storage.
    Engine::Ecs::EntityCommandBuffer _commandBuffer;
};

}  // namespace Brimvale::ECS

/*
 * Computes every floor cube's height afresh each frame from its LiftComponent, the wave settings
 * and the world's elapsed time, so no motion is accumulated between frames. OnUpdate writes the
 * heights and then destroys the finished cubes in one go.
 */
#include "game/level/LiftSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/ecs/Components.h"
#include "engine/ecs/EntityManager.h"
#include "engine/render/EntityRenderSystem.h"
#include "game/core/Constants.h"
#include "game/level/LiftComponent.h"
#include "game/level/WaveSpawnSystem.h"
#include "game/waves/WaveMath.h"

namespace Brimvale::ECS {

using namespace Engine::Ecs;

LiftSystem::LiftSystem() {
    // Cubes spawned this frame start from rest; the drawing sees this frame's heights.
    UpdateAfter<WaveSpawnSystem>();
    UpdateBefore<Engine::Render::EntityRenderSystem>();
}

void LiftSystem::OnCreate() {
    _query = GetEntityQuery(QueryDesc().With<Translation, LiftComponent>());
    RequireForUpdate(_query);
}

LiftSystem::Lift LiftSystem::LiftSin(const Configs::WaveConfig& cfg, const LiftComponent& lift, float now) {
    const float reach = static_cast<float>(lift.Radius) - Constants::WaveAdvantageRadius;
    const float speed = cfg.SpeedFor(lift.Radius);
    // The front needs Distance / speed seconds to get here. Until then tau is held at 0, where the
    // sine is -1 and the height therefore 0.
    float tau = now - lift.tWaveStart - lift.Distance / speed;
    if (tau <= 0) tau = 0;
    const float period = cfg.Speed_t * cfg.WaveWidth_p;
    const float u = lift.Distance / reach;
    const float nearFactor = std::clamp(4.0f * u, 0.0f, 1.0f);
    // Fades from 1 at the start to 0 after nCycles periods: with 3 cycles, k is 0.5 at 1.5 periods
    // and the cube is finished at 3.
    const float k = (tau / period - cfg.nCycles) / (0.0f - cfg.nCycles);
    const float bob = (std::sin((2.0f * tau / period - 0.5f) * 3.1415927f) + 1.0f) * 0.5f;
    const float side = 1.0f - std::pow(lift.DirDeviation, cfg.DirDevPow);
    const float y = cfg.Height * (lift.HeightAddon * cfg.MaxRandomHeightAddon_p + 1.0f) *
                    (side * (k * (nearFactor * bob)));
    return {y, k <= 0};
}

void LiftSystem::OnUpdate() {
    const float now = static_cast<float>(ElapsedTime());
    const Configs::WaveConfig& cfg = Waves::WaveMath::WaveConfig();
    _query.ForEach<Translation, const LiftComponent>(
        [&](Entity cube, Translation& t, const LiftComponent& lift) {
            const Lift l = LiftSin(cfg, lift, now);
            t.Value.y = l.y;
            // Only recorded here, because destroying an entity would change the storage the loop
            // is walking.
            if (l.finished) _commandBuffer.DestroyEntity(cube);
        });
    _commandBuffer.Playback(Entities());
}

}  // namespace Brimvale::ECS

/*
 * Saves the fixed time step, then replaces it with a scaled one before the entity physics world is
 * built.
 */
#include "game/camera/PrePhysicsSetDeltaTimeSystem.h"

#include "engine/core/Time.h"
#include "engine/ecs/physics/BuildPhysicsWorldSystem.h"

namespace Brimvale::Controllers {

PrePhysicsSetDeltaTimeSystem::PrePhysicsSetDeltaTimeSystem()
    : previousDeltaTime(Engine::Time::fixedDeltaTime()) {
    UpdateBefore<Engine::Ecs::BuildPhysicsWorldSystem>();
}

void PrePhysicsSetDeltaTimeSystem::OnUpdate() {
    // Saved anew on each update, so a step changed elsewhere is what gets restored. With a step of
    // 0.02 and timeScale 0.5, physics sees 0.01 and 0.02 comes back.
    previousDeltaTime = Engine::Time::fixedDeltaTime();
    float step = isRealTimeStep ? Engine::Time::deltaTime() : Engine::Time::fixedDeltaTime();
    Engine::Time::SetFixedDeltaTime(step * timeScale);
}

}  // namespace Brimvale::Controllers

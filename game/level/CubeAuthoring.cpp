/*
 * Gives a converted cube the zeroed LiftComponent that, together with Translation, makes it match
 * LiftSystem's query.
 */
#include "game/level/CubeAuthoring.h"

#include "engine/ecs/EntityManager.h"
#include "engine/ecs/conversion/ConversionContext.h"
#include "game/level/LiftComponent.h"

namespace Brimvale::ECS {

void CubeAuthoring::Convert(Engine::Ecs::Entity entity, Engine::Ecs::ConversionContext& ctx) {
    ctx.Entities().AddComponent(entity, LiftComponent{});
}

}  // namespace Brimvale::ECS

/*
 * Reads a template name from the settings and, at conversion, stores the entity declared for that
 * template on the object's own entity, where WaveSpawnSystem looks it up as a singleton.
 */
#include "game/level/CubePrefabRefAuthoring.h"

#include "engine/ecs/EntityManager.h"
#include "engine/ecs/conversion/ConversionContext.h"
#include "engine/scene/SettingsReader.h"
#include "game/level/CubePrefabRef.h"

namespace Brimvale::ECS {

void CubePrefabRefAuthoring::Read(Engine::SettingsReader& r) {
    r.Field("CubePrefab", CubePrefab);
}

void CubePrefabRefAuthoring::Convert(Engine::Ecs::Entity entity, Engine::Ecs::ConversionContext& ctx) {
    Engine::Ecs::Entity prefab = ctx.DeclareRequiredTemplate(CubePrefab);
    ctx.Entities().AddComponent(entity, CubePrefabRef{prefab});
}

}  // namespace Brimvale::ECS

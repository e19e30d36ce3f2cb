/*
 * Carries ragdoll set-up from scene settings into entity components. Read fills the fields, and
 * Convert later turns them into components, so Read has to come first. One class stores a root's
 * limbs as entities, the other a reference to the template they are copied from.
 */
#include "game/enemies/RagdollAuthoring.h"

#include "engine/ecs/EntityManager.h"
#include "engine/ecs/conversion/ConversionContext.h"
#include "engine/scene/SettingsReader.h"
#include "game/enemies/RagdollComponent.h"
#include "game/session/RagdollPrefabRef.h"

namespace Brimvale::ECS {

void RagdollAuthoring::Read(Engine::SettingsReader& r) {
    r.Field("_head", _head);
    r.Field("_torso", _torso);
    r.Field("_hips", _hips);
    r.Field("_leftUpperArm", _leftUpperArm);
    r.Field("_rightUpperArm", _rightUpperArm);
    r.Field("_leftUpperLeg", _leftUpperLeg);
    r.Field("_rightUpperLeg", _rightUpperLeg);
}

void RagdollAuthoring::Convert(Engine::Ecs::Entity entity, Engine::Ecs::ConversionContext& ctx) {
    // A limb left unset becomes a default Entity instead of stopping the conversion, so users of
    // the component must cope with limbs that have no body.
    auto part = [&](Engine::GameObject* go) {
        return go ? ctx.GetPrimaryEntity(*go) : Engine::Ecs::Entity{};
    };
    // The initialiser is positional and its members share one type: a swapped pair would still
    // compile, so keep the order of RagdollComponent.
    ctx.Entities().AddComponent(
        entity, RagdollComponent{part(_head), part(_torso), part(_hips), part(_leftUpperArm),
                                 part(_rightUpperArm), part(_leftUpperLeg), part(_rightUpperLeg)});
}

void RagdollPrefabRefAuthoring::Read(Engine::SettingsReader& r) {
    r.Field("RagdollPrefab", RagdollPrefab);
}

void RagdollPrefabRefAuthoring::Convert(Engine::Ecs::Entity entity, Engine::Ecs::ConversionContext& ctx) {
    Engine::Ecs::Entity prefab = ctx.DeclareRequiredTemplate(RagdollPrefab);
    ctx.Entities().AddComponent(entity, RagdollPrefabRef{prefab});
}

}  // namespace Brimvale::ECS

// Authors the named limbs of a ragdoll template's root.
#pragma once

#include "engine/ecs/conversion/IConvertToEntity.h"
#include "engine/scene/Component.h"

namespace Brimvale::ECS {

class RagdollAuthoring : public Engine::Component, public Engine::Ecs::IConvertToEntity {
public:
    void Read(Engine::SettingsReader& reader) override;
    void Convert(Engine::Ecs::Entity entity, Engine::Ecs::ConversionContext& ctx) override;

private:
    Engine::GameObject* _head = nullptr;
    Engine::GameObject* _torso = nullptr;
    Engine::GameObject* _hips = nullptr;
    Engine::GameObject* _leftUpperArm = nullptr;
    Engine::GameObject* _rightUpperArm = nullptr;
    Engine::GameObject* _leftUpperLeg = nullptr;
    Engine::GameObject* _rightUpperLeg = nullptr;
};

/// Declares the ragdoll template and adds the one RagdollPrefabRef that points at it.
class RagdollPrefabRefAuthoring : public Engine::Component, public Engine::Ecs::IConvertToEntity {
public:
    std::string RagdollPrefab;
    void Read(Engine::SettingsReader& reader) override;
    void Convert(Engine::Ecs::Entity entity, Engine::Ecs::ConversionContext& ctx) override;
};

}  // namespace Brimvale::ECS

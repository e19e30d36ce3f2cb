// Placed on one object of each level scene: declares the floor cube template and gives its own
// entity the CubePrefabRef that points at the converted template.
#pragma once

#include <string>

#include "engine/ecs/conversion/IConvertToEntity.h"
#include "engine/scene/Component.h"

namespace Brimvale::ECS {

class CubePrefabRefAuthoring : public Engine::Component, public Engine::Ecs::IConvertToEntity {
public:
    /// Settings: "CubePrefab" (template name under assets/templates, "Cube").
    std::string CubePrefab;
    void Read(Engine::SettingsReader& reader) override;
    void Convert(Engine::Ecs::Entity entity, Engine::Ecs::ConversionContext& ctx) override;
};

}  // namespace Brimvale::ECS

// Authors a floor cube template: its entity gets a LiftComponent (all zero until a wave spawns it).
#pragma once

#include "engine/ecs/conversion/IConvertToEntity.h"
#include "engine/scene/Component.h"

namespace Brimvale::ECS {

class CubeAuthoring : public Engine::Component, public Engine::Ecs::IConvertToEntity {
public:
    void Convert(Engine::Ecs::Entity entity, Engine::Ecs::ConversionContext& ctx) override;
};

}  // namespace Brimvale::ECS

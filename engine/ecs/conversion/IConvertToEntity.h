// Implemented by authoring components: scene components that describe entity data on an object
// converted for the entity world (see ConvertToEntity). Convert runs once per authored object,
// after every object of the conversion has its primary entity, and adds the entity data.
#pragma once

#include "engine/ecs/Entity.h"

namespace Engine::Ecs {

class ConversionContext;

class IConvertToEntity {
public:
    virtual ~IConvertToEntity() = default;
    /// `entity` is the primary entity of the component's object. An exception is logged as an
    /// error naming the object and component, and conversion goes on.
    virtual void Convert(Entity entity, ConversionContext& ctx) = 0;
};

}  // namespace Engine::Ecs

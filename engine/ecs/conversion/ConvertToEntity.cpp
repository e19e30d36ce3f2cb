/*
 * Registers the marker component with the engine's component registry.
 */
#include "engine/ecs/conversion/ConvertToEntity.h"

#include "engine/scene/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(Engine::Ecs::ConvertToEntity);

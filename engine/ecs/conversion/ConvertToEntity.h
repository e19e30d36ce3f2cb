// Marks an object tree of a scene for conversion: when the scene is built, every object of the
// tree becomes an entity (see ConvertScene) and the authored objects are destroyed.
#pragma once

#include "engine/scene/Component.h"

namespace Engine::Ecs {

class ConvertToEntity final : public Component {};

}  // namespace Engine::Ecs

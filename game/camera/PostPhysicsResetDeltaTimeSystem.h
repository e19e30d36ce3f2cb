// Puts back the fixed time step that PrePhysicsSetDeltaTimeSystem scaled, right after the entity
// physics has exported its results, so the rest of the frame sees the authored value.
#pragma once

#include "engine/ecs/SystemBase.h"

namespace Brimvale::Controllers {

class PrePhysicsSetDeltaTimeSystem;

class PostPhysicsResetDeltaTimeSystem : public Engine::Ecs::SystemBase {
public:
    PostPhysicsResetDeltaTimeSystem();
    PrePhysicsSetDeltaTimeSystem* preSystem = nullptr;

protected:
    void OnCreate() override;
    void OnUpdate() override;
};

}  // namespace Brimvale::Controllers

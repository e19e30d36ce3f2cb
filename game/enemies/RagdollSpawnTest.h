// Developer tool: the space key drops a test ragdoll near the origin.
#pragma once

#include "engine/scene/Component.h"

namespace Brimvale::Ragdolls {

class RagdollSpawnTest : public Engine::Component {
public:
    void Update() override;
};

}  // namespace Brimvale::Ragdolls

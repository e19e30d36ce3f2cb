// Marks its scene object to survive every later scene load.
#pragma once

#include "engine/scene/Component.h"

namespace Brimvale::Utilities {

class DontDestroyOnLoad : public Engine::Component {
public:
    void Awake() override;
};

}  // namespace Brimvale::Utilities

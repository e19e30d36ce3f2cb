#include "game/ui/Touchable.h"

#include "engine/scene/ComponentRegistry.h"

void Touchable::Start() {
    Text::Start();
}

ENGINE_REGISTER_COMPONENT(Touchable);

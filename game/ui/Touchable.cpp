/*
 * Startup adds nothing of its own and runs the base text's.
 */
#include "game/ui/Touchable.h"

void Touchable::Start() {
    Text::Start();
}

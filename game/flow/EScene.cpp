/*
 * Gives each EScene value its name as text; a value outside the enumeration, from a cast, throws.
 */
#include "game/flow/EScene.h"

#include <stdexcept>

namespace Brimvale {

const char* ToString(EScene scene) {
    switch (scene) {
        case EScene::None:
            return "None";
        case EScene::Loading:
            return "Loading";
        case EScene::Main:
            return "Main";
    }
    throw std::out_of_range("scene");
}

}  // namespace Brimvale

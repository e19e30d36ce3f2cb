/*
 * Holds one flag for the whole program, true until SetShown changes it; ShownByDefault depends on
 * NDEBUG alone and leaves the flag untouched.
 */
#include "game/ui/dev/DevTools.h"

namespace Brimvale::Dev {

namespace {
bool g_shown = true;
}  // namespace

bool DevTools::Shown() {
    return g_shown;
}

void DevTools::SetShown(bool shown) {
    g_shown = shown;
}

bool DevTools::ShownByDefault() {
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

}  // namespace Brimvale::Dev

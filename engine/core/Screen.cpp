/*
 * Keeps width and height at 1 or more and stores an optional safe area.
 */
#include "engine/core/Screen.h"

namespace Engine {

void Screen::SetSize(int width, int height) {
    s_width = width > 0 ? width : 1;
    s_height = height > 0 ? height : 1;
}

Rect Screen::SafeArea() {
    if (s_hasSafeArea) return s_safeArea;
    // Computed on each call, so it follows later size changes.
    return {0, 0, static_cast<float>(s_width), static_cast<float>(s_height)};
}

void Screen::SetSafeArea(Rect r) {
    s_safeArea = r;
    s_hasSafeArea = true;
}

}  // namespace Engine

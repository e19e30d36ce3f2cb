// The screen the game draws to: size in pixels and the safe area (the part not covered by notches or
// rounded corners; the whole window on a desktop). Set by the window, or by tests.
#pragma once

#include "engine/core/Math.h"

namespace Engine {

class Screen {
public:
    static int Width() { return s_width; }
    static int Height() { return s_height; }
    static void SetSize(int width, int height);
    static void SetDpi(float dpi) { s_dpi = dpi; }
    /// In pixels from the bottom-left corner. Defaults to the whole screen.
    static Rect SafeArea();
    static void SetSafeArea(Rect r);
    static void ClearSafeArea() { s_hasSafeArea = false; }

private:
    static inline int s_width = 540, s_height = 960;
    static inline float s_dpi = 96;
    static inline Rect s_safeArea{};
    static inline bool s_hasSafeArea = false;
};

}  // namespace Engine

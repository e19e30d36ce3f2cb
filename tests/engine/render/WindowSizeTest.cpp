/*
 * Checks the default window size picked for a display: a 9:16 portrait window that fits the usable
 * area, or a fixed size when that area is unknown.
 */
#include <gtest/gtest.h>

#include "engine/render/Window.h"

using Engine::Vector2Int;
using Engine::Render::Window;

TEST(WindowSize, DefaultFitsTheDisplayInPortrait) {
    struct Case {
        const char* name;
        Vector2Int usable, expected;
    } cases[] = {
        {"full HD desktop", {1920, 1040}, {497, 884}},
        {"small laptop", {1366, 728}, {348, 619}},
        {"4K desktop", {3840, 2120}, {1014, 1802}},
        {"narrow portrait display", {600, 1920}, {510, 907}},  // the width limits it
        {"unknown display", {0, 0}, {540, 960}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The window takes 85% of the limiting side: 1040 * 0.85 = 884 high, then 884 * 9 / 16 =
        // 497 wide.
        const Vector2Int size = Window::FitDisplay(c.usable);
        EXPECT_EQ(size, c.expected);
        if (c.usable.y > 0) {
            EXPECT_LE(size.x, c.usable.x);
            EXPECT_LE(size.y, c.usable.y);
        }
    }
}

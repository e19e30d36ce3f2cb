// Whether the developer tools (the DEV button and panel, the frame-rate label) show. The program
// decides once at start: shown with --dev and in debug builds, hidden from players otherwise.
#pragma once

namespace Brimvale::Dev {

class DevTools {
public:
    /// True unless the program hid them: scenes built by tests and tools keep their tools.
    static bool Shown();
    static void SetShown(bool shown);
    /// What a player's build shows without --dev: the tools in a debug build only.
    static bool ShownByDefault();
};

}  // namespace Brimvale::Dev

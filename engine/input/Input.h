// Pointer (touch or mouse) and keyboard state for the current frame, fed by platform events or by a
// scripted input file. Pointer positions are in screen pixels, origin top left.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/CurrentRun.h"
#include "engine/core/Math.h"

namespace Engine {

enum class PointerPhase { Down, Move, Up };

struct PointerEvent {
    int id = 0;  // 0 for the mouse; touch fingers get their own ids
    PointerPhase phase = PointerPhase::Down;
    Vector2 position{0};  // pixels, origin top left
};

class InputRecorder;

/// The keys and pointers of one run (a part of the run's state).
struct InputState {
    std::set<std::string, std::less<>> held, down, up;
    std::vector<PointerEvent> events;
    std::vector<int> pointers;  // the ids of the pointers held
    Vector2 position{0};
};

class Input {
public:
    /// Starts a frame: clears the "this frame" flags and the event list.
    static void BeginFrame();
    /// Key names as written on the key: "N", "S", "Space", "Escape", "F11", "Return".
    static void FeedKey(std::string_view key, bool down);
    static void FeedPointer(const PointerEvent& e);

    /// Releases every held key (each counts as going up this frame): the window lost the focus.
    static void ReleaseAllKeys();

    static bool GetKey(std::string_view key);
    /// The key went down during this frame.
    static bool GetKeyDown(std::string_view key);
    static bool GetKeyUp(std::string_view key);

    /// Pointer events of this frame, in arrival order (the interface dispatches them).
    static const std::vector<PointerEvent>& PointerEvents();
    /// Whether any pointer is held, and where the most recent one is.
    static bool PointerHeld();
    static Vector2 PointerPosition();

    /// Every key and pointer change fed from now on also goes to `recorder` (nullptr: none).
    static void SetRecorder(InputRecorder* recorder);
    static InputRecorder* Recorder();
};

}  // namespace Engine

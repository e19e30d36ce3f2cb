// The social-network SDK layer. On this machine it is a logged backend: every call is written to the
// log and to the trace (`social_sdk` {"call", ...}); initialisation completes at once. The SDK's own
// screens can cover the game: SetGameShown reports that to the visibility callback given at Init,
// as the SDK does when its screen opens and closes (nothing on a desktop opens one by itself).
#pragma once

#include <functional>
#include <string_view>

namespace Engine::Services {

class SocialSdk {
public:
    using InitCallback = std::function<void()>;
    /// Called with false when an SDK screen covers the game and with true when it is gone.
    using VisibilityCallback = std::function<void(bool isGameShown)>;

    static bool IsInitialized();
    /// Starts initialisation; `onInitComplete` runs when it is done (here: before Init returns).
    static void Init(InitCallback onInitComplete, VisibilityCallback onHideGame);
    /// Reports the app as active (an app-launch event).
    static void ActivateApp();
    /// A bare named event: no value, no parameters.
    static void LogAppEvent(std::string_view name);
    /// An SDK screen opens (false) or closes (true) over the game.
    static void SetGameShown(bool shown);
    /// Back to the uninitialised SDK without callbacks (a new run in the same process).
    static void Reset();
};

}  // namespace Engine::Services

// Starts the social-network SDK when the game starts, and stops game time while one of the SDK's
// screens covers the game. Survives scene loads.
#pragma once

#include <string>

#include "engine/scene/Component.h"

namespace CustomAnalytics {

class SocialSdkBootstrap : public Engine::Component {
public:
    void Awake() override;

    /// Logs a bare named event (no value, no parameters) through the SDK; for scene controls.
    void AppEvent(const std::string& eventParam);

private:
    static void OnInitComplete();
    static void OnGameVisibility(bool isGameShown);
};

}  // namespace CustomAnalytics

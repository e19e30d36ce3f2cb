// Ad pacing: an interstitial may be requested only once `interDelayTimer` seconds of game time have
// passed since the start or since the last completed ad. The game controller asks at every level load.
#pragma once

#include <string>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

class AdsManager : public Engine::Component {
public:
    static AdsManager* Current() { return s_current; }

    float lastShownDateTime = 0;
    bool canShowInter = false;
    float interDelayTimer = 20;
    bool isShowing = false;

    /// Settings: "interDelayTimer" (seconds of game time between interstitials).
    void Read(Engine::SettingsReader& reader) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void TryShowInterstitial(const std::string& placement, int level_number, const std::string& level_name,
                             int level_count, const std::string& level_diff, bool level_random,
                             const std::string& level_type);
    /// lastShownDateTime = now, canShowInter = false.
    void ResetTimer();
    /// How many interstitial requests passed the gate (the mediator shows them).
    int InterstitialRequests() const { return _interstitialRequests; }

private:
    Engine::Routine Gate();
    static float Now();

    static inline AdsManager* s_current = nullptr;
    int _interstitialRequests = 0;
};

#include "game/analytics/AdsManager.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/routine/Routines.h"
#include "engine/scene/SettingsReader.h"

float AdsManager::Now() {
    return static_cast<float>(Engine::Time::time());
}

void AdsManager::Read(Engine::SettingsReader& r) {
    r.Optional("interDelayTimer", interDelayTimer);
    if (interDelayTimer < 0) r.Fail("interDelayTimer", "must be 0 or more");
}

void AdsManager::Awake() {
    s_current = this;
}

void AdsManager::Start() {
    Engine::Routines::Start(*this, Gate(), "AdsManager interstitial gate");
}

void AdsManager::OnDestroy() {
    if (s_current == this) s_current = nullptr;
}

Engine::Routine AdsManager::Gate() {
    lastShownDateTime = Now();
    canShowInter = false;
    for (;;) {
        co_await Engine::WaitEndOfFrame{};
        if (!s_current) co_return;
        if (Now() - lastShownDateTime > interDelayTimer) canShowInter = true;
    }
}

void AdsManager::ResetTimer() {
    lastShownDateTime = Now();
    canShowInter = false;
}

void AdsManager::TryShowInterstitial(const std::string& placement, int level_number,
                                     const std::string& level_name, int level_count,
                                     const std::string& level_diff, bool level_random,
                                     const std::string& level_type) {
    (void)level_number, (void)level_name, (void)level_count, (void)level_diff, (void)level_random,
        (void)level_type;
    if (!canShowInter) return;
    ++_interstitialRequests;
    Engine::Trace::Emit("interstitial_requested", {{"placement", placement}});
    // The ads mediator adapter shows the ad and completes it; without one nothing is shown and the gate
    // stays open for the next level load.
}

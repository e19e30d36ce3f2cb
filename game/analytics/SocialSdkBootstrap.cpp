#include "game/analytics/SocialSdkBootstrap.h"

#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/services/SocialSdk.h"

namespace CustomAnalytics {

using Engine::Services::SocialSdk;

void SocialSdkBootstrap::Awake() {
    Engine::DontDestroyOnLoad(gameObject());
    if (SocialSdk::IsInitialized()) {
        SocialSdk::ActivateApp();
        return;
    }
    // The callbacks hold nothing of this component: the SDK keeps them for the whole run.
    SocialSdk::Init(&SocialSdkBootstrap::OnInitComplete, &SocialSdkBootstrap::OnGameVisibility);
}

void SocialSdkBootstrap::OnInitComplete() {
    if (SocialSdk::IsInitialized()) SocialSdk::ActivateApp();
}

void SocialSdkBootstrap::OnGameVisibility(bool isGameShown) {
    Engine::Time::SetTimeScale(isGameShown ? 1.0f : 0.0f);
}

void SocialSdkBootstrap::AppEvent(const std::string& eventParam) {
    SocialSdk::LogAppEvent(eventParam);
}

}  // namespace CustomAnalytics

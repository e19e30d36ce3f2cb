/*
 * Routes a button tap and a key press into one request to AdsManager, sent with the last level's
 * details from analytics and a completion that pays the coins into the game session.
 */
#include "game/analytics/RewardedAdButton.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SettingsReader.h"
#include "engine/ui/Button.h"
#include "game/analytics/AdsManager.h"
#include "game/analytics/GameplayAnalytics.h"
#include "game/session/GameController.h"

void RewardedAdButton::Read(Engine::SettingsReader& reader) {
    reader.Optional("_button", _button);
    reader.Optional("_placement", _placement);
    reader.Optional("_rewardCoins", _rewardCoins);
    if (_rewardCoins < 0) reader.Fail("_rewardCoins", "must be 0 or more");
    reader.Optional("_key", _key);
}

void RewardedAdButton::OnEnable() {
    // The bag holds this handler only until OnDisable, so enabling again does not leave two that
    // would each call Offer.
    if (auto* b = _button.Get()) _lifetimeDisposables += b->OnClick.Subscribe([this] { Offer(); });
}

void RewardedAdButton::OnDisable() {
    _lifetimeDisposables.Clear();
}

void RewardedAdButton::Update() {
    if (!_key.empty() && Engine::Input::GetKeyDown(_key)) Offer();
}

void RewardedAdButton::Offer() {
    AdsManager* ads = AdsManager::Current();
    if (!ads) {
        Engine::Log::Warning("no ad pacing object: no rewarded video", gameObject().Name(),
                             "RewardedAdButton");
        return;
    }
    CustomAnalytics::GameplayAnalytics* analytics = CustomAnalytics::GameplayAnalytics::Instance();
    // Copied for the completion, which then needs nothing of this component; it looks up the game
    // controller only when it runs, and adds no coins if there is none.
    int coins = _rewardCoins;
    ads->TryShowRewardedVideo(
        [coins] {
            if (Brimvale::GameController* game = Brimvale::GameController::Instance()) game->AddCoins(coins);
        },
        _placement, analytics->lastLevelNumber, analytics->lastLevelName.value_or(""), analytics->gamesPlayed,
        "", false, "");
}

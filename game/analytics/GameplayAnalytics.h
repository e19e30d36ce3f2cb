// Turns game events into analytics events (level starts and finishes, every step of an ad's life)
// and keeps the count of games played in the preference store. Survives scene loads.
#pragma once

#include <optional>
#include <string>

#include "engine/di/Interfaces.h"
#include "engine/rx/Subscription.h"
#include "engine/scene/Component.h"
#include "engine/services/AnalyticsClient.h"

namespace Brimvale {
class RuntimeGameState;
}

namespace CustomAnalytics {

class GameplayAnalytics : public Engine::Component, public Engine::Di::IInjectable {
public:
    static constexpr const char* gamesPlayedSaveName = "gamesPlayedSaveName";
    /// The analytics delivery settings (HTTP endpoint and batching), under assets.
    static constexpr const char* deliverySettingsFile = "project/analytics.json";

    /// The run's registered instance (Singletons); without one, a new instance on an object of its
    /// own is created, registered and returned.
    static GameplayAnalytics* Instance();

    float startTimeStump = 0;
    int gamesInARow = 0;
    int lastLevelNumber = 0;
    int lastLevelLoop = 0;
    int gamesPlayed = 0;
    /// No value until the first level start.
    std::optional<std::string> lastLevelName;
    int enemiesKilledOnLevel = 0;

    /// The run state (optional): each `OnLevelStarted` reports the current level's start, the first
    /// `OnLevelWon` or `OnLevelLost` after it its finish (a loss with the share of the enemies
    /// killed); a level that was not started reports no finish.
    void Inject(Engine::Di::Container& container) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void SendLevelStartEvent(int levelNumber, int levelLoop, const std::string& levelName);
    /// `result`: "win" or "lose".
    void SendLevelFinishEvent(const std::string& result, int percentComplete);
    /// An event named `state` about a rewarded ad.
    void AdsShowing(const std::string& state, const std::string& placement, const std::string& result,
                    int level_number, const std::string& level_name, int level_count,
                    const std::string& level_diff, bool level_random, const std::string& level_type);
    /// The same for an interstitial ad.
    void InterShowing(const std::string& state, const std::string& placement, const std::string& result,
                      int level_number, const std::string& level_name, int level_count,
                      const std::string& level_diff, bool level_random, const std::string& level_type);
    bool isNetworkConnected() const;

    /// Reports the start of the game controller's current level (what `OnLevelStarted` leads to).
    void SendCurrentLevelStart();

    /// The reported number, loop and name of level n with c looping level scenes: (n mod c) + 1,
    /// (n div c) + 1 and "level_" n + 1. Level 0 is level 1 of loop 1. With no looping scenes
    /// (c = 0) every level is in loop 1.
    struct LevelStart {
        int levelNumber;
        int levelLoop;
        std::string levelName;
    };
    static LevelStart LevelStartOf(int n, int c);

private:
    Engine::Services::AnalyticsParams AdParams(const char* adType, const std::string& placement,
                                               const std::string& result, int level_number,
                                               const std::string& level_name, int level_count,
                                               const std::string& level_diff, bool level_random,
                                               const std::string& level_type) const;

    Brimvale::RuntimeGameState* _runtimeGameState = nullptr;
    Engine::SubscriptionBag _lifetimeDisposables;
    // A level start was reported and its finish not yet.
    bool _levelReportOpen = false;
};

}  // namespace CustomAnalytics

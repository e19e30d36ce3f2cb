/*
 * Sends level and ad events to AnalyticsClient. Once enabled, the component follows the run state:
 * a level start sends level_start and opens a report, the first win or loss after it sends
 * level_finish, and closing the level drops the report. The finish reuses the number, loop, name,
 * count and clock stored by the start, so the start has to come first. Ad events take their own
 * path: the caller names the event and AdParams builds its parameters. Injection has to happen
 * before OnEnable, which subscribes only if it finds a run state.
 */
#include "game/analytics/GameplayAnalytics.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/di/Container.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/AnalyticsDelivery.h"
#include "engine/services/NetworkReachability.h"
#include "engine/services/PreferenceStore.h"
#include "game/core/Singletons.h"
#include "game/enemies/EnemiesManager.h"
#include "game/session/GameController.h"
#include "game/session/RuntimeGameState.h"

namespace CustomAnalytics {

using Engine::Services::AnalyticsClient;
using Engine::Services::AnalyticsParams;
using Engine::Services::AnalyticsValue;
using Engine::Services::PreferenceStore;

namespace {
// Both ends of a level's duration are read through here, so they share one clock and one
// precision.
float GameTime() {
    return static_cast<float>(Engine::Time::time());
}

// An unset text is sent as "no value", which stays distinct from an empty text. This matters for a
// finish sent before the first start, when lastLevelName is still unset.
AnalyticsValue Text(const std::optional<std::string>& s) {
    if (!s) return std::monostate{};
    return *s;
}
}  // namespace

GameplayAnalytics* GameplayAnalytics::Instance() {
    if (GameplayAnalytics* registered = Brimvale::Utilities::Singletons::Registered<GameplayAnalytics>())
        return registered;
    // Built inactive so that it is injected before it wakes, like a component of a scene.
    Engine::GameObject& go =
        Engine::SceneManager::Instance().DontDestroyOnLoadScene().CreateObject("GameplayAnalytics");
    go.SetActive(false);
    auto* analytics = go.AddComponent<GameplayAnalytics>();
    // Without a runtime there is no injection: the component then follows no levels, but its Send
    // and Showing methods still work.
    if (Engine::Runtime::HasInstance()) Engine::Runtime::Instance().Containers().Project().Inject(*analytics);
    // Activation runs Awake, which registers the instance, so the next call returns it from the
    // first line instead of building another.
    go.SetActive(true);
    return analytics;
}

void GameplayAnalytics::Inject(Engine::Di::Container& container) {
    // A null result is accepted; OnEnable then subscribes to nothing.
    _runtimeGameState = container.TryResolve<Brimvale::RuntimeGameState>();
}

void GameplayAnalytics::Awake() {
    Brimvale::Utilities::Singletons::Register(this);
    Engine::DontDestroyOnLoad(gameObject());
    // The count goes on from the stored one, or from 0 without one: with 7 stored, the next level
    // start reports a level_count of 8.
    gamesPlayed = PreferenceStore::GetInt(gamesPlayedSaveName, 0);
    // Events queued by an earlier run go out now; without an endpoint nothing is sent.
    Engine::Services::AnalyticsDelivery::StartFromSettings(deliverySettingsFile, AnalyticsClient::FilePath());
}

void GameplayAnalytics::OnEnable() {
    if (!_runtimeGameState) return;
    _lifetimeDisposables += _runtimeGameState->OnLevelStarted.Subscribe([this] {
        SendCurrentLevelStart();
        _levelReportOpen = true;
    });
    // A level reports its end once, and only a level that was started: one closed without an end
    // (a restart, the developer's next-level key) reports nothing.
    if (Brimvale::GameController* game = Brimvale::GameController::Instance())
        _lifetimeDisposables += game->OnLevelClosed.Subscribe([this] { _levelReportOpen = false; });
    // The flag is cleared before sending, and a win and a loss share it, so whichever comes second
    // for the same level is ignored.
    _lifetimeDisposables += _runtimeGameState->OnLevelWon.Subscribe([this] {
        if (!_levelReportOpen) return;
        _levelReportOpen = false;
        SendLevelFinishEvent("win", 100);
    });
    _lifetimeDisposables += _runtimeGameState->OnLevelLost.Subscribe([this] {
        if (!_levelReportOpen) return;
        _levelReportOpen = false;
        // The share of the level's enemies already killed, truncated toward zero.
        const Brimvale::Enemies::EnemiesManager* enemies = Brimvale::Enemies::EnemiesManager::Instance();
        // The multiplication comes before the cast: a progress of 0.456 is sent as 45. Without an
        // enemies manager the loss reports 0.
        SendLevelFinishEvent("lose", static_cast<int>((enemies ? enemies->CurrentProgress() : 0.0f) * 100));
    });
}

// Undoes OnEnable. Without it, enabling the component again would subscribe a second time and each
// start would be counted and sent twice.
void GameplayAnalytics::OnDisable() {
    _lifetimeDisposables.Clear();
}

// The handlers capture `this`, so none may outlive the component. The registration is cleared only
// if it still points here: destroying a surplus instance must not unregister the current one.
void GameplayAnalytics::OnDestroy() {
    _lifetimeDisposables.Clear();
    if (Brimvale::Utilities::Singletons::Registered<GameplayAnalytics>() == this)
        Brimvale::Utilities::Singletons::Register<GameplayAnalytics>(nullptr);
}

// The number wraps with the scenes while the name counts on. With n = 7 and c = 5: 7 % 5 + 1 = 3,
// 7 / 5 + 1 = 2, so level 3 of loop 2, named "level_8". The test on c also prevents a division by
// zero; with c = 0 the same level is {8, 1, "level_8"}.
GameplayAnalytics::LevelStart GameplayAnalytics::LevelStartOf(int n, int c) {
    std::string name = "level_" + std::to_string(n + 1);
    if (c <= 0) return {n + 1, 1, name};
    return {n % c + 1, n / c + 1, name};
}

void GameplayAnalytics::SendCurrentLevelStart() {
    Brimvale::GameController* game = Brimvale::GameController::Instance();
    if (!game) {
        Engine::Log::Warning("a level started without a game controller: no level_start is reported",
                             gameObject().Name(), "CustomAnalytics::GameplayAnalytics");
        return;
    }
    // LevelNumber goes in counted from 0; LevelStartOf adds the 1.
    LevelStart s = LevelStartOf(game->LevelNumber.Value(), game->LevelScenesCount());
    SendLevelStartEvent(s.levelNumber, s.levelLoop, s.levelName);
}

// Keeps its arguments in the last... fields because SendLevelFinishEvent is told only the result
// and the progress.
void GameplayAnalytics::SendLevelStartEvent(int levelNumber, int levelLoop, const std::string& levelName) {
    lastLevelNumber = levelNumber;
    lastLevelLoop = levelLoop;
    lastLevelName = levelName;
    // Counted before sending, so level_count includes the level that is starting.
    ++gamesPlayed;
    AnalyticsClient::Send("level_start", {{"level_count", gamesPlayed},
                                          {"level_number", lastLevelNumber},
                                          {"level_name", Text(lastLevelName)},
                                          {"level_loop", lastLevelLoop}});
    // Stored at the start rather than at the finish, so a level that is abandoned still counts.
    PreferenceStore::SetInt(gamesPlayedSaveName, gamesPlayed);
    startTimeStump = GameTime();
    enemiesKilledOnLevel = 0;
}

void GameplayAnalytics::SendLevelFinishEvent(const std::string& result, int percentComplete) {
    // Whole seconds, truncated: a start at 10.2 and an end at 75.9 give 65.
    int seconds = static_cast<int>(GameTime() - startTimeStump);
    AnalyticsClient::Send("level_finish", {{"level_count", gamesPlayed},
                                           {"result", result},
                                           {"time", seconds},
                                           {"progress", percentComplete},
                                           {"level_number", lastLevelNumber},
                                           {"level_name", Text(lastLevelName)},
                                           {"level_loop", lastLevelLoop}});
}

// A negative number or an empty text means "not given" and leaves that parameter out, so the event
// does not carry a made-up value. Level number 0 counts as given. The type, placement, result,
// connection and level_random are sent in every case.
AnalyticsParams GameplayAnalytics::AdParams(const char* adType, const std::string& placement,
                                            const std::string& result, int level_number,
                                            const std::string& level_name, int level_count,
                                            const std::string& level_diff, bool level_random,
                                            const std::string& level_type) const {
    AnalyticsParams p;
    p.emplace_back("ad_type", std::string(adType));
    p.emplace_back("placement", placement);
    p.emplace_back("result", result);
    // The connection is the one at the time of the event, not when the ad was loaded.
    p.emplace_back("connection", isNetworkConnected());
    if (level_number >= 0) p.emplace_back("level_number", level_number);
    if (!level_name.empty()) p.emplace_back("level_name", level_name);
    if (level_count >= 0) p.emplace_back("level_count", level_count);
    if (!level_diff.empty()) p.emplace_back("level_diff", level_diff);
    // Sent as the text "True" or "False", unlike "connection", which stays a bool.
    p.emplace_back("level_random", std::string(level_random ? "True" : "False"));
    if (!level_type.empty()) p.emplace_back("level_type", level_type);
    return p;
}

void GameplayAnalytics::AdsShowing(const std::string& state, const std::string& placement,
                                   const std::string& result, int level_number, const std::string& level_name,
                                   int level_count, const std::string& level_diff, bool level_random,
                                   const std::string& level_type) {
    // Rewarded ads and interstitials can share event names such as "video_ads_started"; ad_type is
    // what tells them apart.
    AnalyticsClient::Send(state, AdParams("rewarded", placement, result, level_number, level_name,
                                          level_count, level_diff, level_random, level_type));
}

void GameplayAnalytics::InterShowing(const std::string& state, const std::string& placement,
                                     const std::string& result, int level_number,
                                     const std::string& level_name, int level_count,
                                     const std::string& level_diff, bool level_random,
                                     const std::string& level_type) {
    AnalyticsClient::Send(state, AdParams("interstitial", placement, result, level_number, level_name,
                                          level_count, level_diff, level_random, level_type));
}

bool GameplayAnalytics::isNetworkConnected() const {
    return Engine::Services::NetworkReachability::IsReachable();
}

}  // namespace CustomAnalytics

/*
 * Checks the analytics events that GameplayAnalytics writes to the trace, their values as well as
 * the order of their parameters. The fixture adds the component to a bare scene with a temporary
 * preference file, and tests move the clock by hand through RunGameTime and collect events with
 * TakeSent. The count of games played lives in the preference store, so the store must be open
 * before the component is created. The last test runs the whole game instead and follows one level
 * start from the signal to the line on disk.
 */
#include "game/analytics/GameplayAnalytics.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/DiskWriter.h"
#include "engine/services/PreferenceStore.h"
#include "game/flow/GameRun.h"
#include "game/session/GameController.h"
#include "game/session/RuntimeGameState.h"
#include "support/FreshRun.h"
#include "support/TempDir.h"

using CustomAnalytics::GameplayAnalytics;
using Engine::Time;
using Engine::Services::PreferenceStore;

namespace {

// The analytics events of the trace since the last call: name, parameter keys in order, params.
struct Sent {
    std::string name;
    // Kept apart from params because nlohmann::json sorts object keys, so comparing params says
    // nothing about the order in which they were added.
    std::vector<std::string> keys;
    nlohmann::json params;
};
// Empties the capture, including events of other kinds, which are dropped. A second call therefore
// returns just what was sent since the first.
std::vector<Sent> TakeSent() {
    std::vector<Sent> out;
    for (auto& e : Engine::Trace::TakeCaptured())
        if (e["event"] == "analytics") out.push_back({e["name"], e["keys"], e["params"]});
    return out;
}

// Advances game time by the given seconds in real frames of at most 0.1 s, trimming the last one
// to land on the end: 12.9 s at scale 0.25 takes 51.6 s of real time. The small margin keeps
// rounding from adding another frame. The scale must be above 0, or game time never reaches the
// end. It is set back to 1 afterwards.
void RunGameTime(double seconds, float timeScale) {
    Time::SetTimeScale(timeScale);
    double end = Time::time() + seconds;
    while (Time::time() < end - 1e-9)
        Time::BeginFrame(static_cast<float>(std::min(0.1, (end - Time::time()) / timeScale)));
    Time::SetTimeScale(1);
}

class Analytics : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Trace::Capture(true);
        // Comes before the component, which reads its saved count on creation.
        PreferenceStore::Open(dir.Path() / "prefs.json");
        analytics = scene.CreateObject("Analytics").AddComponent<GameplayAnalytics>();
    }
    void TearDown() override {
        // Components go while the store is still open, and the store is closed before the
        // temporary folder is removed with the fixture.
        sm.UnloadAll();
        PreferenceStore::Close();
        Engine::Trace::Capture(false);
    }
    TestSupport::FreshRun run;
    TestSupport::TempDir dir;
    Engine::SceneManager sm;
    // Initialised from sm, and members are initialised in the order they are declared, so it has
    // to stay below it.
    Engine::Scene& scene = sm.CreateScene("Main");
    GameplayAnalytics* analytics = nullptr;
};

}  // namespace

TEST_F(Analytics, LevelStartsCountGamesPlayedAndPersistThem) {
    PreferenceStore::SetInt(GameplayAnalytics::gamesPlayedSaveName, 40);
    // The fixture's component was created before 40 was stored, so a new one is needed to see the
    // saved value. Unloading leaves the old pointer dangling, hence the new assignment to
    // analytics.
    sm.UnloadAll();
    analytics = sm.CreateScene("Again").CreateObject("Analytics").AddComponent<GameplayAnalytics>();
    EXPECT_EQ(GameplayAnalytics::Instance(), analytics);
    EXPECT_EQ(analytics->gamesPlayed, 40);  // read when created

    RunGameTime(3, 1);
    analytics->SendLevelStartEvent(2, 1, "level_2");
    // The count goes up and is saved at the start of a level, not at its finish.
    EXPECT_EQ(PreferenceStore::GetInt(GameplayAnalytics::gamesPlayedSaveName), 41);
    RunGameTime(4, 1);
    analytics->SendLevelStartEvent(3, 1, "level_3");  // no finish in between
    EXPECT_EQ(PreferenceStore::GetInt(GameplayAnalytics::gamesPlayedSaveName), 42);
    EXPECT_FLOAT_EQ(analytics->startTimeStump, 7.0f);  // the second start resets the time base

    auto sent = TakeSent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].name, "level_start");
    EXPECT_EQ(sent[1].keys,
              (std::vector<std::string>{"level_count", "level_number", "level_name", "level_loop"}));
    EXPECT_EQ(sent[1].params,
              (nlohmann::json{
                  {"level_count", 42}, {"level_number", 3}, {"level_name", "level_3"}, {"level_loop", 1}}));
}

TEST_F(Analytics, FinishTimeIsWholeSecondsOfGameTime) {
    analytics->SendLevelStartEvent(4, 2, "level_9");
    // Set to show that the finish event leaves it out: the expected keys below have no place for a
    // kill count.
    analytics->enemiesKilledOnLevel = 3;
    RunGameTime(12.9, 0.25f);  // slow motion: four times as much real time, the same game time
    // Proves that the slow motion took real time (51.6 s), so the 12 reported below cannot come
    // from the real clock. 12.9 is cut to 12, not rounded to 13.
    EXPECT_GT(Time::unscaledTime(), 50.0);
    analytics->SendLevelFinishEvent("lose", 37);
    auto sent = TakeSent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].name, "level_finish");
    EXPECT_EQ(sent[1].keys, (std::vector<std::string>{"level_count", "result", "time", "progress",
                                                      "level_number", "level_name", "level_loop"}));
    EXPECT_EQ(sent[1].params, (nlohmann::json{{"level_count", 1},
                                              {"result", "lose"},
                                              {"time", 12},
                                              {"progress", 37},
                                              {"level_number", 4},
                                              {"level_name", "level_9"},
                                              {"level_loop", 2}}));
}

// Without a start the time counts from 0, so 5.5 s gives 5. The number and loop are 0, and the
// name is null instead of an empty string.
TEST_F(Analytics, FinishBeforeAnyStartCarriesEmptyLevelValues) {
    RunGameTime(5.5, 1);
    analytics->SendLevelFinishEvent("win", 100);
    auto sent = TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].params["time"], 5);
    EXPECT_EQ(sent[0].params["level_number"], 0);
    EXPECT_EQ(sent[0].params["level_loop"], 0);
    EXPECT_TRUE(sent[0].params["level_name"].is_null());
}

// For numbers -1 means not given, and for texts the empty string does. Zero is a real value: the
// second case passes 0 for the number and the count, and both keys appear. The ad_type, placement,
// result, connection and level_random keys are there in all cases.
TEST_F(Analytics, AdEventsAddOnlyTheLevelValuesGiven) {
    struct Case {
        bool rewarded;
        int number;
        std::string name;
        int count;
        std::string diff;
        bool random;
        std::string type;
        std::vector<std::string> keys;
    } cases[] = {
        {true, -1, "", -1, "", false, "", {"ad_type", "placement", "result", "connection", "level_random"}},
        {false,
         0,
         "level_1",
         0,
         "hard",
         true,
         "boss",
         {"ad_type", "placement", "result", "connection", "level_number", "level_name", "level_count",
          "level_diff", "level_random", "level_type"}},
        {true,
         3,
         "",
         -1,
         "easy",
         false,
         "",
         {"ad_type", "placement", "result", "connection", "level_number", "level_diff", "level_random"}},
    };
    for (const Case& c : cases) {
        if (c.rewarded)
            analytics->AdsShowing("video_ads_watch", "", "watched", c.number, c.name, c.count, c.diff,
                                  c.random, c.type);
        else
            analytics->InterShowing("video_ads_available", "", "success", c.number, c.name, c.count, c.diff,
                                    c.random, c.type);
        auto sent = TakeSent();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].name, c.rewarded ? "video_ads_watch" : "video_ads_available");
        EXPECT_EQ(sent[0].keys, c.keys);
        EXPECT_EQ(sent[0].params["ad_type"], c.rewarded ? "rewarded" : "interstitial");
        EXPECT_EQ(sent[0].params["placement"], "");  // added even when empty
        EXPECT_TRUE(sent[0].params["connection"].is_boolean());
        // Sent as the words "True" and "False", unlike connection, which is a JSON boolean.
        EXPECT_EQ(sent[0].params["level_random"], c.random ? "True" : "False");
    }
}

TEST_F(Analytics, InstanceWithoutARegisteredOneMakesAnObjectOfItsOwn) {
    // Removes the fixture's component, so Instance finds none registered and has to make one. The
    // new object sits in the scene that outlasts loads, and the second call returns the same one.
    sm.UnloadAll();
    GameplayAnalytics* made = GameplayAnalytics::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(GameplayAnalytics::Instance(), made);
    EXPECT_EQ(&made->gameObject().GetScene(), &sm.DontDestroyOnLoadScene());
}

// The first input is a level index from 0 and the second the number of levels in a loop. For 12
// and 5 the number is 12 % 5 + 1 = 3 and the loop 12 / 5 + 1 = 3, while the name keeps counting
// without wrapping: level_13. With 0 levels nothing is divided: the number is the index plus 1 and
// the loop is 1.
TEST(AnalyticsLevelStart, NumbersCountFromLevelZeroInLoops) {
    struct Case {
        int n, c, number, loop;
        const char* name;
    } cases[] = {{0, 5, 1, 1, "level_1"},
                 {4, 5, 5, 1, "level_5"},
                 {5, 5, 1, 2, "level_6"},
                 {12, 5, 3, 3, "level_13"},
                 {3, 0, 4, 1, "level_4"}};
    for (auto c : cases) {
        auto s = GameplayAnalytics::LevelStartOf(c.n, c.c);
        EXPECT_EQ(s.levelNumber, c.number) << c.n;
        EXPECT_EQ(s.levelLoop, c.loop) << c.n;
        EXPECT_EQ(s.levelName, c.name) << c.n;
    }
}

TEST(AnalyticsInGame, LevelStartedSignalReportsTheLevelToTheFile) {
    TestSupport::GameRun run;
    // Level 2 of the looping scenes: its main menu waits, so only the signal raised here starts it.
    PreferenceStore::SetInt("TmpLevel", 1);
    run.Frames(3);
    auto& state = run.Runtime().Containers().Project().Resolve<Brimvale::RuntimeGameState>();
    state.OnLevelStarted.Raise();
    run.Frames(1);
    auto events = run.Events("analytics");
    // Exactly one event also shows that nothing reported a start before the signal was raised. The
    // stored index 1 becomes level number 2.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["name"], "level_start");
    EXPECT_EQ(events[0]["params"],
              (nlohmann::json{
                  {"level_count", 1}, {"level_number", 2}, {"level_name", "level_2"}, {"level_loop", 1}}));
    Engine::Services::DiskWriter::Instance().Wait();  // the frame hands the line over; the disk takes it
    std::ifstream file(run.PrefsPath().parent_path() / "analytics.ndjson");
    std::string line;
    ASSERT_TRUE(std::getline(file, line));
    // ordered_json keeps the keys as they stand in the file, so comparing the dumped text also
    // checks their order on disk.
    auto json = nlohmann::ordered_json::parse(line);
    EXPECT_EQ(json["params"].dump(),
              R"({"level_count":1,"level_number":2,"level_name":"level_2","level_loop":1})");
    EXPECT_EQ(PreferenceStore::GetInt(GameplayAnalytics::gamesPlayedSaveName), 1);
}

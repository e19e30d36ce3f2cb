/*
 * Drives a WavesManager by hand through the life of its waves and checks whom it pushes, when and
 * with what. The fixture feeds it objects through PushableSets sources that read the fixture's own
 * vectors, and each object records the commands it receives. Frame advances the clock, runs one
 * manager update and then moves the captured trace events into a list, so tests can look at both
 * the pushes and the trace. Spawning happens between frames, and a wave's age counts from the
 * clock at that moment.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/services/Haptics.h"
#include "game/core/ConfigRefs.h"
#include "game/waves/PushableBase.h"
#include "game/waves/PushableSets.h"
#include "game/waves/WavesManager.h"
#include "support/FreshRun.h"

using namespace Brimvale::Waves;
using Engine::Vector2;
using Engine::Vector3;

namespace {
// Records every push it is given.
class RecordingPushable : public PushableBase {
public:
    // Keeps repeated pushes from the same wave, so the size of the list tells in how many updates
    // the object was hit.
    void ApplyWaveImpulse(PushCommand command) override { pushes.push_back(command); }
    std::vector<PushCommand> pushes;
};

// Radius 7 and Speed_t 1: speed 6 cells/s, the hit radius stays 1 until 0.25 s, then grows to 7 at 1.25 s.
class Waves : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Trace::Capture(true);
        auto* refs = scene.CreateObject("Config").AddComponent<Brimvale::ConfigRefs>();
        refs->WaveConfig = std::make_shared<Brimvale::Configs::WaveConfig>();
        config = refs->WaveConfig.get();
        // Tests that leave manager->Radius alone count on their waves getting this 7.
        config->Radius = 7;
        config->Speed_t = 1;
        config->WaveWidth_p = 0.5f;
        config->HitRadiusAdj = 1;
        config->Angle = 90;
        config->AngleNear = 90;
        config->NearRadius_p = 0.5f;
        // With both values at 0.5, the upward part of a push is 0.5 before normalising, which the
        // expected direction below relies on.
        config->yImpulse = {0.5f, 0.5f};
        manager = scene.CreateObject("Waves").AddComponent<WavesManager>();
        // Each source builds its span when asked, so objects added or erased after SetUp are seen
        // and a vector that has reallocated does no harm. The enum value is the index into sets.
        for (auto kind : {EPushableKind::Enemy, EPushableKind::Prop, EPushableKind::Coin})
            PushableSets::SetSource(
                kind, [this, kind] { return std::span<PushableBase* const>(sets[static_cast<int>(kind)]); });
    }
    // The sources capture this fixture and are held outside it, so they must be cleared before it
    // is destroyed.
    void TearDown() override {
        for (auto kind : {EPushableKind::Enemy, EPushableKind::Prop, EPushableKind::Coin})
            PushableSets::SetSource(kind, nullptr);
        Engine::Trace::Capture(false);
    }
    // Ground positions are 2D: their y becomes the world z, and the height is a fixed 0.3. The set
    // holds plain pointers, while the scene's object owns the component.
    RecordingPushable& Add(EPushableKind kind, const std::string& name, Vector2 groundPos) {
        Engine::GameObject& go = scene.CreateObject(name);
        go.transform().SetPosition({groundPos.x, 0.3f, groundPos.y});
        auto* p = go.AddComponent<RecordingPushable>();
        sets[static_cast<int>(kind)].push_back(p);
        return *p;
    }
    // One update of the manager after dt seconds (the clock takes long gaps in several steps).
    void Frame(float dt = 1.0f / 60.0f) {
        // Only the clock moves in these steps; the manager updates once for the whole gap.
        // Frame(0.6f) advances by 0.25, 0.25 and 0.1 and gives an object at most one push per
        // wave.
        for (; dt > 0.25f; dt -= 0.25f) Engine::Time::BeginFrame(0.25f);
        Engine::Time::BeginFrame(dt);
        manager->Update();
        // Taking the events empties the capture buffer, so whatever was traced since the last
        // call, spawns included, is added to events exactly once.
        for (auto& e : Engine::Trace::TakeCaptured()) events.push_back(e);
    }
    std::vector<nlohmann::json> Events(const std::string& name) const {
        std::vector<nlohmann::json> out;
        for (auto& e : events)
            if (e["event"] == name) out.push_back(e);
        return out;
    }

    TestSupport::FreshRun run;
    Engine::SceneManager sm;
    Engine::Scene& scene = sm.CreateScene("Main");
    Brimvale::Configs::WaveConfig* config = nullptr;
    WavesManager* manager = nullptr;
    std::vector<PushableBase*> sets[3];
    std::vector<nlohmann::json> events;
};
}  // namespace

TEST_F(Waves, SpawnAnnouncesTheWaveBeforeItGoesLive) {
    manager->Radius = 7;
    std::vector<WaveSpawnCommand> seen;
    // 99 can't be mistaken for the expected 0 if the handler never runs.
    size_t liveWhenRaised = 99;
    auto sub = manager->OnSpawnWave.Subscribe([&](const WaveSpawnCommand& w) {
        seen.push_back(w);
        liveWhenRaised = manager->Waves().size();
    });
    // Also drains the trace, so that the later TakeCaptured returns nothing but the spawn event.
    Frame(0.5f);
    manager->SpawnWave({3.5f, -2}, Vector2(0, 1));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(liveWhenRaised, 0u);
    EXPECT_EQ(manager->Waves().size(), 1u);
    EXPECT_FLOAT_EQ(seen[0].SpawnTime, 0.5f);
    auto spawned = Engine::Trace::TakeCaptured();
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(spawned[0]["event"], "wave_spawned");
    EXPECT_EQ(spawned[0]["pos"], nlohmann::json::array({3.5, -2.0}));
    EXPECT_EQ(spawned[0]["dir"], nlohmann::json::array({0.0, 1.0}));
    EXPECT_EQ(spawned[0]["radius"], 7);
    manager->SpawnWave({0, 0}, std::nullopt);
    EXPECT_TRUE(Engine::Trace::TakeCaptured()[0]["dir"].is_null());
}

TEST_F(Waves, WithoutWavesNothingIsPushedAndAverageIsZero) {
    auto& enemy = Add(EPushableKind::Enemy, "Enemy", {0.5f, 0.5f});
    Frame();
    EXPECT_EQ(manager->AverageX(), 0.0f);
    EXPECT_TRUE(enemy.pushes.empty());
}

TEST_F(Waves, AverageXOfADirectedAndASuperWave) {
    // Hit radius 6 at 1.0833 s (the super wave), 4 at 0.75 s (the directed one).
    manager->SpawnWave({0, 0}, std::nullopt);
    // The super wave gets a head start of 0.3333 s, so one later update finds the two waves at
    // different ages.
    Frame(1.0833333f - 0.75f);
    manager->SpawnWave({0, 0}, Vector2(1, 0));
    Frame(0.75f);
    // Each wave adds its direction's x times its hit radius, and the sum is divided by the number
    // of waves. The super wave has no direction, so it adds 0 but still counts in the divisor: (4
    // + 0) / 2 = 2.
    EXPECT_NEAR(manager->AverageX(), (1 * 4 + 0) / 2.0f, 1e-3);
}

// Distances are measured from the centre of the wave's cell, (0.5, 0.5) for cell (0, 0), hence the
// 0.5 in the positions. An object must be closer than the hit radius: the one at exactly 1.0 is
// missed while the radius is 1.
TEST_F(Waves, HitRadiusStartsAtOneCellAndGrows) {
    auto& near = Add(EPushableKind::Enemy, "Near", {0.5f + 0.9f, 0.5f});
    auto& atOne = Add(EPushableKind::Enemy, "At one", {0.5f + 1.0f, 0.5f});
    auto& far = Add(EPushableKind::Prop, "Far", {0.5f + 3.0f, 0.5f});
    manager->SpawnWave({0, 0}, Vector2(1, 0));
    Frame(0.1f);  // before t0: radius 1
    EXPECT_EQ(near.pushes.size(), 1u);
    EXPECT_TRUE(atOne.pushes.empty());
    EXPECT_TRUE(far.pushes.empty());
    Frame(0.2f);  // 0.3 s: radius 1.3
    EXPECT_EQ(atOne.pushes.size(), 1u);
    EXPECT_TRUE(far.pushes.empty());
    Frame(0.3f);  // 0.6 s: radius 3.1
    EXPECT_EQ(far.pushes.size(), 1u);
    EXPECT_EQ(near.pushes.size(), 3u);  // pushed again every frame; receivers keep one per wave
}

TEST_F(Waves, PushCarriesTheWaveAndAnOutwardUpwardDirection) {
    auto& enemy = Add(EPushableKind::Enemy, "Enemy", {0.5f, 0.5f + 1.4f});
    auto& coin = Add(EPushableKind::Coin, "Coin", {0.5f, 0.5f});  // right at the reference point
    Frame(0.2f);
    manager->SpawnWave({0, 0}, std::nullopt);
    Frame(0.6f);  // radius 4.3
    ASSERT_EQ(enemy.pushes.size(), 1u);
    const PushCommand& p = enemy.pushes[0];
    EXPECT_EQ(p.Pushable, &enemy);
    EXPECT_FLOAT_EQ(p.SpawnTime, 0.2f);
    EXPECT_TRUE(p.IsSuperWave);
    EXPECT_NEAR(p.Proximity, 1 - 1.0f / 3.5f, 1e-5);  // cell (0, 1): distance 1 of a near radius 3.5
    // The outward unit vector (0, 0, 1) gets 0.5 of height and is then normalised, to about (0,
    // 0.447, 0.894).
    Vector3 expected = glm::normalize(Vector3(0, 0.5f, 1));
    EXPECT_NEAR(p.ImpulseDir.x, expected.x, 1e-5);
    EXPECT_NEAR(p.ImpulseDir.y, expected.y, 1e-5);
    EXPECT_NEAR(p.ImpulseDir.z, expected.z, 1e-5);
    ASSERT_EQ(coin.pushes.size(), 1u);
    // The coin has no outward direction, and normalising a zero offset would give NaN, so only the
    // upward part may remain.
    EXPECT_EQ(coin.pushes[0].ImpulseDir, Vector3(0, 1, 0));  // straight up

    auto pushes = Events("push");
    ASSERT_EQ(pushes.size(), 2u);
    EXPECT_EQ(pushes[0]["object"], "Enemy");  // enemies first, then props, then coins
    EXPECT_EQ(pushes[0]["kind"], "enemy");
    EXPECT_EQ(pushes[0]["superWave"], true);
    EXPECT_NEAR(pushes[0]["spawnTime"].get<double>(), 0.2, 1e-6);
    EXPECT_EQ(pushes[1]["kind"], "coin");
    Frame();
    EXPECT_EQ(Events("push").size(), 2u) << "the trace reports each object once per wave";
}

// Side is 90 degrees off the axis and Behind 180, against a half angle of 46. A hundred frames
// last 1.67 s, longer than the wave's 1.25 s, so an object not pushed by then was never going to
// be.
TEST_F(Waves, DirectedWaveSkipsObjectsOutsideItsSector) {
    auto& ahead = Add(EPushableKind::Prop, "Ahead", {0.5f + 3, 0.5f});
    auto& side = Add(EPushableKind::Prop, "Side", {0.5f, 0.5f + 3});
    auto& behind = Add(EPushableKind::Enemy, "Behind", {0.5f - 2, 0.5f});
    manager->SpawnWave({0, 0}, Vector2(1, 0));
    for (int i = 0; i < 100; ++i) Frame();
    EXPECT_FALSE(ahead.pushes.empty());
    EXPECT_TRUE(side.pushes.empty());
    EXPECT_TRUE(behind.pushes.empty());
    EXPECT_FALSE(ahead.pushes[0].IsSuperWave);
}

TEST_F(Waves, SuperWavePushesAllAroundWithinItsRadius) {
    std::vector<RecordingPushable*> ring;
    for (Vector2 off : {Vector2(3, 0), Vector2(-3, 0), Vector2(0, 3), Vector2(-2, -2)})
        ring.push_back(&Add(EPushableKind::Enemy, "Ring", Vector2(10.5f, 5.5f) + off));
    // 7.2 cells from the centre, just past the full radius of 7.
    auto& outside = Add(EPushableKind::Enemy, "Outside", {10.5f + 7.2f, 5.5f});
    manager->SpawnWave({10, 5}, std::nullopt);
    for (int i = 0; i < 100; ++i) Frame();
    for (auto* p : ring) EXPECT_FALSE(p->pushes.empty());
    EXPECT_TRUE(outside.pushes.empty());
}

// The radius is 1 + 6 * (1.2 - 0.25) = 6.7 in the first update, short of the rim at 6.9. By 1.3 s
// the formula would give 7.3, so it is capped at 7. If the wave were removed before this last
// pass, objects between 6.7 and 7 would be skipped whenever a frame steps over the end.
TEST_F(Waves, LastFrameUsesTheFullRadiusThenTheWaveIsGone) {
    auto& rim = Add(EPushableKind::Enemy, "Rim", {0.5f + 6.9f, 0.5f});
    manager->SpawnWave({0, 0}, Vector2(1, 0));
    Frame(1.2f);  // radius 6.7
    EXPECT_TRUE(rim.pushes.empty());
    EXPECT_EQ(manager->Waves().size(), 1u);
    Frame(0.1f);  // past t1 = 1.25: processed with radius 7 and removed
    EXPECT_EQ(rim.pushes.size(), 1u);
    EXPECT_TRUE(manager->Waves().empty());
    EXPECT_NEAR(manager->AverageX(), 7.0f, 1e-5) << "a wave removed this frame still counts";
    Frame();
    EXPECT_EQ(manager->AverageX(), 0.0f);
}

TEST_F(Waves, HalfwayHapticOncePerWave) {
    Engine::Services::Haptics::SetEnabled(true);
    manager->SpawnWave({0, 0}, Vector2(1, 0));
    Frame(0.2f);
    manager->SpawnWave({0, 0}, std::nullopt);
    int framesWithHaptics = 0;
    std::vector<float> hapticAt;
    // Eighty frames from 0.2 s reach 1.53 s, past the end of both waves at 1.25 s and 1.45 s, so a
    // repeated haptic would be counted too.
    for (int i = 0; i < 80; ++i) {
        size_t before = Events("haptic").size();
        Frame();
        if (Events("haptic").size() > before) hapticAt.push_back(static_cast<float>(Engine::Time::time()));
        framesWithHaptics += Events("haptic").size() > before;
    }
    // k > 0.5 from 0.75 s of age: the first wave at 0.75 s, the second at 0.95 s.
    ASSERT_EQ(hapticAt.size(), 2u);
    // The 33rd frame lands on 0.75 s and the 45th on 0.95 s, where k is only just 0.5. The haptic
    // needs k above 0.5, so it may come a frame later, hence the tolerance of one frame.
    EXPECT_NEAR(hapticAt[0], 0.75f, 1.0f / 60 + 1e-4);
    EXPECT_GT(hapticAt[0], 0.75f);
    EXPECT_NEAR(hapticAt[1], 0.95f, 1.0f / 60 + 1e-4);
    EXPECT_GT(hapticAt[1], 0.95f);
    EXPECT_EQ(framesWithHaptics, 2);
}

TEST_F(Waves, HapticSwitchedOffGivesNothingButStillMarksTheWave) {
    Engine::Services::Haptics::SetEnabled(false);
    manager->SpawnWave({0, 0}, Vector2(1, 0));
    // Fifty frames are 0.83 s: past the halfway point at 0.75 s, but before the wave ends at 1.25
    // s, so it can still be inspected.
    for (int i = 0; i < 50; ++i) Frame();
    Engine::Services::Haptics::SetEnabled(true);
    ASSERT_EQ(manager->Waves().size(), 1u);
    EXPECT_TRUE(manager->Waves()[0].HapticPlayed);
    // If the wave weren't marked while haptics were off, switching them on again would set off a
    // late one here.
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_TRUE(Events("haptic").empty());
}

TEST_F(Waves, EachWaveGrowsToTheRadiusItWasSpawnedWith) {
    // An enemy 10 cells out: beyond a wave of radius 7, within one of 14.
    auto& far = Add(EPushableKind::Enemy, "Far", {10.5f, 0.5f});
    manager->SpawnWave({0, 0}, std::nullopt);
    manager->Radius = 14;  // as the tap-fast meter sets it for the final wave
    for (int i = 0; i < 90; ++i) Frame();
    EXPECT_TRUE(far.pushes.empty()) << "the earlier wave keeps its radius of 7";
    EXPECT_TRUE(manager->Waves().empty());
    manager->SpawnWave({0, 0}, std::nullopt);
    // Copied now because the wave may be gone from the list once the frames below have run.
    const float second = manager->Waves()[0].SpawnTime;
    EXPECT_EQ(manager->Waves()[0].Radius, 14);
    // At 6 cells/s the wave would reach only 1 + 6 * 1.25 = 8.5 cells in these 1.5 s, short of the
    // enemy at 10. The growth speed therefore has to rise with the radius.
    for (int i = 0; i < 90; ++i) Frame();
    ASSERT_FALSE(far.pushes.empty()) << "the new wave reaches 14 cells";
    for (const PushCommand& p : far.pushes) EXPECT_EQ(p.SpawnTime, second);
    // Changing the manager's radius must not write through to the shared config.
    EXPECT_EQ(config->Radius, 7);
}

TEST_F(Waves, AnEnemyKilledByOneWaveIsNotCollectedByTheNext) {
    // The first wave's push removes the enemy from its set; the second wave of the same frame
    // collects from the changed set.
    class Dying : public PushableBase {
    public:
        std::vector<PushableBase*>* set = nullptr;
        int hits = 0;
        // Erases itself from the source vector in the middle of a push, so the manager can't be
        // walking that vector while it calls this.
        void ApplyWaveImpulse(PushCommand) override {
            ++hits;
            std::erase(*set, this);
        }
    };
    Engine::GameObject& go = scene.CreateObject("Dying");
    go.transform().SetPosition({0.7f, 0, 0.5f});
    auto* dying = go.AddComponent<Dying>();
    dying->set = &sets[0];
    sets[0].push_back(dying);
    manager->SpawnWave({0, 0}, std::nullopt);
    manager->SpawnWave({0, 0}, std::nullopt);
    Frame();
    // Collecting the targets once for both waves would give 2 hits here. In the game, that would
    // mean pushing an object already taken out of its set.
    EXPECT_EQ(dying->hits, 1);
}

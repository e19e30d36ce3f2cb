/*
 * Follows coins through both ways they enter play: placed in a level, or dropped by enemies and
 * props. A placed coin is booked in a set on its first frame, and a wave, a touching body or a
 * direct call collects it once. A dropped coin counts as collected from the moment it is spawned
 * and is never booked. Either way the coin then rises, shrinks, deactivates and leaves its beam
 * behind, after which a dropped coin can be used again. The count is read from the game
 * controller.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "PushablesFixture.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/services/PreferenceStore.h"
#include "engine/tween/Ease.h"
#include "game/waves/PushableSets.h"

using namespace PushablesTests;
using Brimvale::Coins::CoinView;
using Brimvale::Configs::ECoinType;

namespace {
// Compares addresses in the set the waves search, fetching it anew on each call so that changes
// since the last one are seen.
bool Booked(CoinView& c) {
    auto coins = Brimvale::Waves::PushableSets::Get(Brimvale::Waves::EPushableKind::Coin);
    return std::find(coins.begin(), coins.end(), &c) != coins.end();
}
}  // namespace

TEST_F(PushablesTest, PlacedCoinIsBookedAndAWaveCollectsItOnce) {
    CoinView& coin = PlacedCoin({0, 0, 0});
    EXPECT_FALSE(Booked(coin));
    run.Frames(1);
    EXPECT_TRUE(Booked(coin));  // booked on its first frame, where the waves find it
    int64_t before = CoinCount();
    coin.ApplyWaveImpulse(Wave(coin, 1.0f));
    EXPECT_EQ(CoinCount(), before + 1);  // at the moment of collection
    EXPECT_FALSE(Booked(coin));
    EXPECT_FALSE(coin.gameObject().GetComponent<Engine::Physics::BoxCollider>()->Enabled());
    // A later spawn time makes this a different wave, so it is the coin's own collected state, not
    // a once-per-wave check, that has to stop the second count. The direct Collect() tests the
    // same guard without a wave.
    coin.ApplyWaveImpulse(Wave(coin, 2.0f));
    coin.Collect();
    EXPECT_EQ(CoinCount(), before + 1);
    run.Frames(1);
    auto events = run.Events("coins");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["total"], before + 1);
    EXPECT_EQ(events[0]["type"], "Normal");
}

TEST_F(PushablesTest, CollectedCoinRisesThenLeavesItsBeamUpAtTheTop) {
    // Height 2 at speed 4 takes 0.5 s. The linear ease puts the coin at height 1 after 15 frames,
    // and the tolerance of 0.07 is about one frame's rise of 4 / 60.
    auto& config = CoinsConfig();
    config.TweenHeight = 2;
    config.TweenSpeed = 4;
    config.TweenEase = Engine::Tween::Ease::Linear;
    CoinView& coin = PlacedCoin({0, 0, 0});
    Engine::Transform* beam = coin.transform().Find("Beam Up");
    ASSERT_NE(beam, nullptr);
    run.Frames(1);
    coin.Collect();
    run.Frames(15);  // 0.25 s: half way
    EXPECT_NEAR(coin.transform().Position().y, 1.0f, 0.07f);
    // Half way from 1 to 2/3 is about 0.83, so 0.9 proves that the shrinking is under way without
    // fixing its exact course.
    EXPECT_LT(coin.transform().LossyScale().x, 0.9f);  // shrinking towards 2/3
    EXPECT_TRUE(coin.gameObject().ActiveSelf());
    EXPECT_FALSE(beam->gameObject().ActiveSelf());
    run.Frames(16);  // past 0.5 s
    EXPECT_FALSE(coin.gameObject().ActiveSelf());
    EXPECT_NEAR(coin.transform().Position().y, 2.0f, 1e-4f);
    EXPECT_TRUE(beam->gameObject().ActiveSelf());
    EXPECT_EQ(beam->Parent(), nullptr);  // detached, so it outlives the coin's deactivation
    // The beam sits 0.6 above the coin's origin. With the coin shrunk to 2/3 that becomes 0.4, so
    // the beam is left at 2.4, although its own scale is restored to 1.
    EXPECT_NEAR(beam->Position().y, 2.0f + 0.6f * 2 / 3, 0.01f);  // where the shrunk coin held it
    EXPECT_NEAR(beam->LocalScale().x, 1.0f, 1e-5f);               // its size on the coin's first frame
}

TEST_F(PushablesTest, DroppedCoinsAreCountedAtOnceAndRiseAtTheirTypesSpeed) {
    auto& config = CoinsConfig();
    config.TweenHeight = 3;
    config.TweenSpeed = 2;
    config.TweenSpeedFromEnemies = 6;
    config.TweenSpeedFromProps = 4;
    // The expected time is the height over the type's speed: 3 / 6 = 0.5 s, 3 / 4 = 0.75 s and 3 /
    // 2 = 1.5 s.
    struct Case {
        ECoinType type;
        float seconds;
    } cases[] = {{ECoinType::FromEnemy, 0.5f}, {ECoinType::FromProp, 0.75f}, {ECoinType::Normal, 1.5f}};
    for (auto c : cases) {
        int64_t before = CoinCount();
        CoinView* coin = Coins().Spawn(kOrigin + Vector3(0, 0, 5), c.type);
        EXPECT_EQ(CoinCount(),
                  before + coin->Value());  // the template's value, before the coin's first frame
        EXPECT_EQ(coin->Type(), c.type);
        // Collected from the start, so a wave passing over the rising coin cannot count it a
        // second time.
        EXPECT_TRUE(coin->IsCollected());
        EXPECT_EQ(&coin->gameObject().GetScene(), level);
        double start = Engine::Time::time();
        ASSERT_TRUE(RunUntil([&] { return !coin->gameObject().ActiveSelf(); }, 3)) << int(c.type);
        // The end is noticed at frame boundaries, hence a tolerance of one and a half frames.
        EXPECT_NEAR(Engine::Time::time() - start, c.seconds, 1.5 / 60) << int(c.type);
        EXPECT_TRUE(Coins().Coins.empty());
    }
}

TEST_F(PushablesTest, TheFirstDropsOfALevelTakeCoinsMadeReadyWhenItLoaded) {
    // An unchanged object count is the proof that the drop took a waiting coin: making one from
    // the template would add objects to the level.
    const size_t objects = level->ObjectCount();
    const int64_t before = CoinCount();
    CoinView* coin = Coins().Spawn(kOrigin + Vector3(0, 0, 5), ECoinType::FromEnemy);
    EXPECT_EQ(level->ObjectCount(), objects) << "the coin was waiting";
    EXPECT_EQ(CoinCount(), before + coin->Value());
    EXPECT_TRUE(coin->gameObject().ActiveSelf());
    EXPECT_NEAR(coin->transform().LossyScale().x, 1.0f, 1e-5f);
    Engine::Transform* beam = coin->transform().Find("Beam Up");
    ASSERT_NE(beam, nullptr);
    EXPECT_FALSE(beam->gameObject().ActiveSelf());
    ASSERT_TRUE(RunUntil([&] { return !coin->gameObject().ActiveSelf(); }, 3));
    EXPECT_TRUE(beam->gameObject().ActiveSelf()) << "it rose and beamed up as any dropped coin";
}

TEST_F(PushablesTest, ADroppedCoinThatHasRisenAndFadedIsDroppedAgainAsNew) {
    CoinView* first = Coins().Spawn(kOrigin + Vector3(0, 0, 5), ECoinType::FromEnemy);
    // Spawned while the first is still rising. Handing out the same coin here would cut its rise
    // short and move it to the new place.
    CoinView* meanwhile = Coins().Spawn(kOrigin + Vector3(2, 0, 5), ECoinType::FromEnemy);
    EXPECT_NE(meanwhile, first) << "a coin still rising is not taken";
    Engine::Transform* beam = first->transform().Find("Beam Up");
    ASSERT_NE(beam, nullptr);
    // Noted while the beam is still attached. The beam leaves the coin at the top, and reuse has
    // to put it back at this same local position.
    const Engine::Vector3 beamAt = beam->LocalPosition();
    // Waits for IsResting() and not just for the coin to be inactive, because the coin deactivates
    // while its beam is still showing.
    ASSERT_TRUE(RunUntil([&] { return first->IsResting() && meanwhile->IsResting(); }, 5));
    const size_t objects = level->ObjectCount();

    int64_t before = CoinCount();
    CoinView* again = Coins().Spawn(kOrigin + Vector3(-3, 0, 7), ECoinType::FromProp);
    EXPECT_EQ(again, first);
    EXPECT_EQ(level->ObjectCount(), objects);
    EXPECT_EQ(CoinCount(), before + again->Value());
    EXPECT_EQ(again->Type(), ECoinType::FromProp);
    EXPECT_TRUE(again->gameObject().ActiveSelf());
    EXPECT_NEAR(again->transform().LossyScale().x, 1.0f, 1e-5f);
    EXPECT_EQ(beam->Parent(), &again->transform()) << "its beam is back on it, waiting";
    EXPECT_EQ(beam->LocalPosition(), beamAt);
    EXPECT_FALSE(beam->gameObject().ActiveSelf());
    // Measured from the new spawn, so a height left over from the first rise cannot pass for a
    // second one.
    const float y = again->transform().Position().y;
    ASSERT_TRUE(RunUntil([&] { return !again->gameObject().ActiveSelf(); }, 3));
    EXPECT_GT(again->transform().Position().y, y + 1) << "it rose again";
    EXPECT_TRUE(beam->gameObject().ActiveSelf());
}

TEST_F(PushablesTest, BodiesTouchingACoinCollectItOnceAndTheCountIsSavedWithTheNextLevel) {
    CoinView& coin = PlacedCoin({0, 0, 0});
    run.Frames(1);
    int64_t before = CoinCount();
    // Two bodies fall into the trigger in the same step.
    for (float x : {-0.2f, 0.2f}) {
        // Boxes of 0.2 centred at -0.2 and 0.2 keep a gap between them, so they fall side by side
        // without touching each other and reach the coin together.
        Engine::GameObject& body = level->CreateObject("Falling");
        body.transform().SetPosition(kOrigin + Vector3(x, 1.4f, 0));
        body.AddComponent<Engine::Physics::BoxCollider>()->SetSize(Vector3(0.2f));
        body.AddComponent<Engine::Physics::Rigidbody>();
    }
    ASSERT_TRUE(RunUntil([&] { return coin.IsCollected(); }, 2));
    // Extra frames after the first contact give the second body time to report its touch, which
    // must add nothing.
    run.Frames(5);
    EXPECT_EQ(CoinCount(), before + 1);

    // With the key removed, its return shows exactly when the count is written: not in an ordinary
    // frame, but on opening the next level.
    Engine::Services::PreferenceStore::DeleteKey(GameController::TmpCoinsKey);
    run.Frames(1);
    EXPECT_FALSE(Engine::Services::PreferenceStore::HasKey(GameController::TmpCoinsKey));  // kept in memory
    Game().OpenNextLevel();
    EXPECT_EQ(Engine::Services::PreferenceStore::GetInt(GameController::TmpCoinsKey), before + 1);
}

TEST_F(PushablesTest, CoinSpinsAboutItsUpAxisTwiceAsFastOnceCollected) {
    CoinsConfig().RotationSpeed = 90;
    CoinView& coin = PlacedCoin({0, 0, 0});
    run.Frames(1);
    Engine::Quaternion q0 = coin.transform().Rotation();
    run.Frames(10);
    // The inverse of the earlier rotation times the later one leaves only the turn between them.
    // Ten frames at 90 degrees per second are 15 degrees, and 30 once the coin is collected.
    float turned = glm::degrees(glm::angle(glm::inverse(q0) * coin.transform().Rotation()));
    EXPECT_NEAR(turned, 90.0f * 10 / 60, 0.05f);
    Vector3 up = coin.transform().Up();
    EXPECT_NEAR(up.y, 1.0f, 1e-5f);  // about its own up axis only
    coin.Collect();
    Engine::Quaternion q1 = coin.transform().Rotation();
    run.Frames(10);
    turned = glm::degrees(glm::angle(glm::inverse(q1) * coin.transform().Rotation()));
    EXPECT_NEAR(turned, 2 * 90.0f * 10 / 60, 0.05f);
}

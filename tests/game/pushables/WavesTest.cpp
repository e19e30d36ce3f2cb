// A real wave of the waves manager across the test level's coins and props.
#include <gtest/gtest.h>

#include "PushablesFixture.h"
#include "game/waves/WavesManager.h"

using namespace PushablesTests;
using Brimvale::Props::EPropState;

TEST_F(PushablesTest, AWaveCollectsTheCoinsAndFlingsThePropsInItsSectorOnly) {
    Coins::CoinView& ahead = PlacedCoin({3, 0, 0});
    Coins::CoinView& behind = PlacedCoin({-3, 0, 0});
    Props::PropView& prop = Prop({5, 0, 0});
    prop.SetSpawnCoin(true);
    Props::PropView& aside = Prop({0, 0, 5});
    run.Frames(1);
    int64_t before = CoinCount();

    Waves::WavesManager::Instance()->SpawnWave({kOrigin.x, kOrigin.z}, Engine::Vector2(1, 0));
    run.Frames(60);
    EXPECT_TRUE(ahead.IsCollected());  // never touched: the wave collects it
    EXPECT_FALSE(behind.IsCollected());
    EXPECT_NE(prop.State(), EPropState::None);
    EXPECT_EQ(aside.State(), EPropState::None);
    EXPECT_EQ(CoinCount(), before + 2);  // the coin ahead and the prop's dropped coin
    auto pushes = run.Events("push");
    int propPushes = 0;
    for (auto& p : pushes) propPushes += p["kind"] == "prop";
    EXPECT_EQ(propPushes, 1);
    EXPECT_EQ(Coins().Coins, (std::vector<Waves::PushableBase*>{&behind}));
}

/*
 * Checks the bookkeeping of EnemiesManager: who is counted, who is alive and when deaths are
 * announced. Enemies book themselves during the frames after they are spawned, so the tests run a
 * frame or two before looking at the counts. A death by a wave is announced at once, inside
 * ApplyWaveImpulse, while closing the level or destroying an enemy changes the books silently.
 */
#include <gtest/gtest.h>

#include "EnemiesFixture.h"
#include "engine/scene/GameObject.h"

using namespace EnemiesTests;

TEST_F(EnemiesTest, ManagerCountsBookingsAndAnnouncesEveryDeath) {
    player.position = kOrigin + Vector3(0, 0, 30);
    std::vector<EnemyView*> enemies;
    for (int i = 0; i < 4; ++i) enemies.push_back(&Spawn({-6.0f + 3 * i, 0, 0}));
    run.Frames(2);
    std::vector<bool> deaths;
    int allDied = 0;
    auto s1 = Manager().EnemyDied.Subscribe([&](bool super) { deaths.push_back(super); });
    auto s2 = Manager().AllEnemiesDied.Subscribe([&] { ++allDied; });

    enemies[0]->ApplyWaveImpulse(Wave(*enemies[0], 1.0f));
    // The total still includes the dead; only the living set shrinks.
    EXPECT_EQ(Manager().EnemiesTotal(), 4);
    EXPECT_EQ(Manager().EnemiesAlive().size(), 3u);
    enemies[1]->ApplyWaveImpulse(Wave(*enemies[1], 1.0f, {0, 0, 1}, 0, true));
    // The flag passed to listeners is the one from the push that killed: the first was an ordinary
    // wave, the second a super wave.
    EXPECT_EQ(deaths, (std::vector<bool>{false, true}));
    // Two of the four are still alive.
    EXPECT_EQ(allDied, 0);
    run.Frames(1);
    EXPECT_EQ(run.Events("enemy_died")[1]["superWave"], true);

    // Closing the level forgets the living; destroying them announces nothing.
    GameController::Instance()->OnLevelClosed.Raise();
    EXPECT_EQ(Manager().EnemiesTotal(), 0);
    EXPECT_TRUE(Manager().EnemiesAlive().empty());
    Engine::Destroy(enemies[2]->gameObject());
    Engine::Destroy(enemies[3]->gameObject());
    run.Frames(1);
    EXPECT_EQ(deaths.size(), 2u);
    EXPECT_EQ(allDied, 0);

    // Enemies that book themselves after the last death bring the count back; the next last death
    // announces it again.
    EnemyView& late = Spawn({0, 0, 3});
    run.Frames(1);
    EXPECT_EQ(Manager().EnemiesTotal(), 1);
    late.ApplyWaveImpulse(Wave(late, 2.0f));
    // With the old bookings gone, this single enemy is the whole level, so its death is also the
    // last.
    EXPECT_EQ(allDied, 1);
    EnemyView& later = Spawn({0, 0, -3});
    run.Frames(1);
    EXPECT_EQ(Manager().EnemiesAlive().size(), 1u);
    later.ApplyWaveImpulse(Wave(later, 3.0f));
    EXPECT_EQ(allDied, 2);
}

TEST_F(EnemiesTest, AnEnemyDestroyedAliveLeavesTheLivingSet) {
    player.position = kOrigin + Vector3(0, 0, 30);
    EnemyView& e = Spawn({0, 0, 0});
    run.Frames(1);
    ASSERT_EQ(Manager().EnemiesAlive().size(), 1u);
    Engine::Destroy(e.gameObject());
    run.Frames(1);
    EXPECT_TRUE(Manager().EnemiesAlive().empty());
    // Leaving the set is not a death: no event is logged, although the enemy is gone.
    EXPECT_TRUE(run.Events("enemy_died").empty());
}

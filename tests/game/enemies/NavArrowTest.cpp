#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "EnemiesFixture.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/player/NavArrow.h"

using namespace EnemiesTests;
using Brimvale::Player::NavArrow;

namespace {
struct Case {
    const char* name;
    std::vector<Vector3> enemies;  // offsets from the arrow, in booking order
    float minDistance;
    bool shown;
    Vector3 facing;  // expected forward when an enemy lives
};
}  // namespace

TEST_F(EnemiesTest, NavArrowPointsAtTheNearestLivingEnemy) {
    const Vector3 at = kOrigin + Vector3(0, 0, -10);
    player.position = kOrigin + Vector3(0, 0, 500);  // nobody notices anyone
    const Case cases[] = {
        {"no enemy", {}, 5, false, {0, 0, 1}},
        {"far along +X", {{10, 0, 0}}, 5, true, {1, 0, 0}},
        {"exactly at the minimum", {{5, 0, 0}}, 5, false, {1, 0, 0}},
        {"straight ahead", {{0, 0, 8}}, 5, true, {0, 0, 1}},
        {"a tie goes to the later one", {{6, 0, 0}, {-6, 0, 0}}, 5, true, {-1, 0, 0}},
        // Nearest by 3D distance, shown by horizontal distance: the one high above is
        // horizontally nearer but farther away.
        {"3D choice, horizontal visibility", {{3, 8, 0}, {0, 0, -7}}, 5, true, {0, 0, -1}},
        {"nearer one above, hidden", {{0, 6, 3}, {0, 0, -7}}, 5, false, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        Engine::GameObject& holder = level->CreateObject("Arrow Holder");
        holder.transform().SetPosition(at);
        Engine::GameObject& arrow = level->CreateObject("Arrow");
        arrow.transform().SetParent(&holder.transform(), false);
        NavArrow* nav = holder.AddComponent<NavArrow>();
        nav->SetMinDistance(c.minDistance);
        nav->SetArrow(&arrow);
        std::vector<EnemyView*> placed;
        for (Vector3 offset : c.enemies) {
            // Finish-area enemies stand where they are put (no agent pulls them onto the floor).
            EnemyView& e = *Scenes().Instantiate("Enemy", at + offset).GetComponent<EnemyView>();
            e.SetPlayerController(&player);
            e.SetFinishDude(true);
            placed.push_back(&e);
            run.Frames(1);  // books in this order
        }
        run.Frames(1);
        EXPECT_EQ(arrow.ActiveSelf(), c.shown) << c.name;
        if (!c.enemies.empty()) {
            EXPECT_NEAR(glm::dot(holder.transform().Forward(), glm::normalize(c.facing)), 1.0f, 1e-4f)
                << c.name;
        }
        for (EnemyView* e : placed) Engine::Destroy(e->gameObject());
        Engine::Destroy(holder);
        run.Frames(1);
    }
}

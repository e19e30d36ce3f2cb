/*
 * Checks when trigger colliders report a contact and who hears of it. Each test places overlapping
 * or approaching boxes, steps the world, and reads what the ContactLog components on the objects
 * gathered. Only starts of contact are recorded, so the lists grow when an overlap begins and not
 * while it lasts. At least one side of a reported pair has a rigid body, often a kinematic one so
 * that it stays where the test puts it.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "PhysicsFixture.h"
#include "engine/core/Log.h"

namespace PhysicsTests {

namespace {

using Triggers = PhysicsTest;

// Stands in front of another listener on the same object to show that an exception does not stop
// the rest.
class Thrower : public Component {
public:
    void OnTriggerEnter(Collider&) override { throw std::runtime_error("boom"); }
};

/// A pick-up: switches its own trigger off at the first touch.
class PickUp : public Component {
public:
    int touches = 0;
    void OnTriggerEnter(Collider&) override {
        ++touches;
        // Changes the collider in the middle of reporting its own contact.
        gameObject().GetComponent<BoxCollider>()->SetEnabled(false);
    }
};

}  // namespace

TEST_F(Triggers, EnterIsReportedOncePerContactStartToBothObjects) {
    GameObject& pad = Box("Pad", {0, 0, 0}, {2, 1, 2});
    ColliderOf(pad).SetIsTrigger(true);
    auto* padLog = pad.AddComponent<ContactLog>();
    GameObject& player = Box("Player", {5, 0, 0});
    Body(player).SetIsKinematic(true);
    auto* playerLog = player.AddComponent<ContactLog>();

    Run(0.1f);
    EXPECT_TRUE(padLog->others.empty());
    // The pad reaches x = 1 and the player now spans 0 to 1, so they overlap.
    player.transform().SetPosition({0.5f, 0, 0});
    Run(0.2f);  // inside for ten steps
    ASSERT_EQ(padLog->others.size(), 1u);
    EXPECT_EQ(padLog->others[0], &ColliderOf(player));
    ASSERT_EQ(playerLog->others.size(), 1u);
    EXPECT_EQ(playerLog->others[0], &ColliderOf(pad));

    player.transform().SetPosition({5, 0, 0});
    world.Step(kStep);
    player.transform().SetPosition({0, 0, 0.5f});
    world.Step(kStep);
    EXPECT_EQ(padLog->others.size(), 2u) << "leaving and coming back is a new contact";
    EXPECT_EQ(playerLog->others.size(), 2u);

    ColliderOf(player).SetEnabled(false);  // and so is switching off and on between two steps
    ColliderOf(player).SetEnabled(true);
    // The player has not moved since the last contact, so only the off and on switch can account
    // for a third one.
    world.Step(kStep);
    EXPECT_EQ(padLog->others.size(), 3u);
}

TEST_F(Triggers, DoNotPushAndNoticeOnlyRigidBodies) {
    GameObject& zone = Box("Zone", {0, 0, 0}, {4, 1, 4});
    ColliderOf(zone).SetIsTrigger(true);
    auto* log = zone.AddComponent<ContactLog>();
    Box("Wall", {1, 0, 0});  // static, overlapping the zone: no contact
    GameObject& rock = Box("Rock", {0, 3, 0});
    Body(rock);
    // In 1.5 s a free fall covers about 11 m, from y = 3 to well below the zone.
    Run(1.5f);
    EXPECT_LT(rock.transform().Position().y, -2.0f) << "fell straight through the trigger";
    ASSERT_EQ(log->others.size(), 1u);
    EXPECT_EQ(log->others[0], &ColliderOf(rock));
}

TEST_F(Triggers, ATriggerUnderABodyMovesWithItAndReportsToBothObjects) {
    GameObject& coin = Box("Coin", {0, 0, 0}, Vector3(0.5f));
    ColliderOf(coin).SetIsTrigger(true);
    auto* coinLog = coin.AddComponent<ContactLog>();
    GameObject& player = scene.CreateObject("Player");
    player.transform().SetPosition({-5, 0, 0});
    Body(player).SetIsKinematic(true);
    auto* playerLog = player.AddComponent<ContactLog>();
    GameObject& hand = Box("Hand", {0, 0, 0}, Vector3(0.5f), 0, &player.transform());
    ColliderOf(hand).SetIsTrigger(true);
    // The hand sits 1 m to the right of the player, at x = -4 for now. Moving the player to -1
    // brings it to 0, onto the coin.
    hand.transform().SetLocalPosition({1, 0, 0});
    auto* handLog = hand.AddComponent<ContactLog>();

    Run(0.1f);
    player.transform().SetPosition({-1, 0, 0});  // the hand reaches the coin
    world.Step(kStep);
    ASSERT_EQ(coinLog->others.size(), 1u);
    // The coin is told of the hand's collider, although the body belongs to the player.
    EXPECT_EQ(coinLog->others[0], &ColliderOf(hand));
    EXPECT_EQ(handLog->others.size(), 1u);
    EXPECT_EQ(playerLog->others.size(), 1u) << "the rigid body's object hears its colliders' contacts";
}

TEST_F(Triggers, CallbacksMayThrowOrSwitchOffTheirTrigger) {
    GameObject& coin = Box("Coin", {0, 0, 0});
    ColliderOf(coin).SetIsTrigger(true);
    // Added before PickUp, so its exception comes first.
    coin.AddComponent<Thrower>();
    auto* pickUp = coin.AddComponent<PickUp>();
    GameObject& player = Box("Player", {0, 0, 0});
    Body(player).SetIsKinematic(true);
    auto* log = player.AddComponent<ContactLog>();

    Log::ResetCounts();
    world.Step(kStep);
    EXPECT_EQ(Log::ErrorCount(), 1) << "the exception is logged";
    EXPECT_EQ(pickUp->touches, 1) << "and the next component still hears the contact";
    EXPECT_EQ(log->others.size(), 1u) << "as does the other object";
    // The trigger switched itself off, so the lasting overlap gives no further touches.
    Run(0.2f);
    EXPECT_EQ(pickUp->touches, 1);

    ColliderOf(coin).SetEnabled(true);  // switched back on while still overlapping
    world.Step(kStep);
    EXPECT_EQ(pickUp->touches, 2);
}

}  // namespace PhysicsTests

/*
 * Checks the view that carries the state machines' wishes over to the physics body, the collider
 * and the model. Velocity is stored by the view and reaches the rigidbody in FixedUpdate(), so the
 * tests call that step by hand. The facing goes to a child model, not to the root that holds the
 * body.
 */
#include "game/player/PlayerView.h"

#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"

using Brimvale::Player::PlayerView;
using Engine::Vector3;

namespace {

class PlayerViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::GameObject& root = scene.CreateObject("Player");
        body = root.AddComponent<Engine::Physics::Rigidbody>();
        collider = root.AddComponent<Engine::Physics::BoxCollider>();
        model = &scene.CreateObject("Model", &root.transform()).transform();
        view = root.AddComponent<PlayerView>();
        PlayerView::Parts parts;
        parts.collider = collider;
        parts.rigidbody = body;
        parts.model = model;
        // The parts are handed over explicitly and before any other call, since the view's methods
        // act on them.
        view->SetParts(parts);
    }
    Engine::SceneManager sm;
    Engine::Scene& scene = sm.CreateScene("Level");
    Engine::Physics::Rigidbody* body = nullptr;
    Engine::Physics::BoxCollider* collider = nullptr;
    Engine::Transform* model = nullptr;
    PlayerView* view = nullptr;
};

}  // namespace

TEST_F(PlayerViewTest, EveryPhysicsStepTakesTheWholeVelocityVerticalIncluded) {
    view->SetVelocity({3, 0, -2});
    body->SetVelocity({0, -5, 0});  // what gravity built up during the last step
    // The stored {3, 0, -2} replaces the body's {0, -5, 0} as a whole, so the fall speed of -5 is
    // lost and does not add up over steps.
    view->FixedUpdate();
    EXPECT_EQ(body->Velocity(), Vector3(3, 0, -2));
    EXPECT_EQ(view->Velocity(), Vector3(3, 0, -2));
}

TEST_F(PlayerViewTest, LookDirTurnsTheModelUprightAndAZeroDirLeavesIt) {
    view->SetLookDir({2, 0, 0});
    EXPECT_NEAR(glm::length(view->ModelForward() - Vector3(1, 0, 0)), 0, 1e-5);
    EXPECT_NEAR(glm::length(model->Up() - Vector3(0, 1, 0)), 0, 1e-5);
    // A zero vector has no direction to turn to, so the last facing, +X, must remain.
    view->SetLookDir(Vector3(0));
    EXPECT_NEAR(glm::length(view->ModelForward() - Vector3(1, 0, 0)), 0, 1e-5);
}

TEST_F(PlayerViewTest, ColliderOffAndKinematicBody) {
    view->DisableCollider();
    EXPECT_FALSE(collider->Enabled());
    view->SetIsKinematic();
    EXPECT_TRUE(body->IsKinematic());
    // Set after the switch on purpose: a speed still requested from the view must not move a body
    // that has become kinematic.
    view->SetVelocity({1, 0, 0});
    view->FixedUpdate();
    EXPECT_EQ(body->Velocity(), Vector3(0)) << "a kinematic body follows its transform";
}

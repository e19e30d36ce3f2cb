// A player controller and view for tests of the main scene's components: a plain body on a scene
// object, with health, running and finish flags the test sets, and a count of super jumps.
#pragma once

#include <string>
#include <string_view>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/session/IPlayerController.h"
#include "game/session/IPlayerView.h"

namespace TestSupport {

class TestPlayerController : public Brimvale::Player::IPlayerController {
public:
    TestPlayerController() { IsLevelStarted = true; }
    Engine::Vector3 Position() const override { return {}; }
    bool IsDead() const override { return dead; }
    bool IsFinish() const override { return finish; }
    bool CanStartSuperPowerJump() const override { return !dead && !finish; }
    void SuperPowerJumpStart() override { ++superJumps; }
    void SuperPowerJumpEnd() override {}
    void TakeDamage(int damage) override { HealthCur = HealthCur.Value() - damage; }
    void StartFinishScene() override { finish = true; }

    bool dead = false;
    bool finish = false;
    int superJumps = 0;
};

class TestPlayerView : public Brimvale::Player::IPlayerView {
public:
    explicit TestPlayerView(Engine::GameObject& body) : _body(body) {}
    Engine::Vector3 Position() const override { return _body.transform().Position(); }
    Engine::Vector3 RigidPosition() const override { return Position(); }
    Engine::Transform& Transform() const override { return _body.transform(); }
    Engine::Vector3 Velocity() const override { return {}; }
    Engine::Vector3 ModelForward() const override { return {0, 0, 1}; }
    void SetVelocity(Engine::Vector3) override {}
    void SetLookDir(Engine::Vector3) override {}
    void SetChargeFx(bool) override {}
    void AttackFX() override {}
    void Play(std::string_view) override {}
    void SetJumpSpeedMul(float) override {}
    void DisableCollider() override {}
    void SetIsKinematic() override {}

private:
    Engine::GameObject& _body;
};

}  // namespace TestSupport

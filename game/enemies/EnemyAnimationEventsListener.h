// Sits on the object of an enemy's animator when that is not the enemy's root, and hands the
// strike and get-up animation events on to the enemy.
//
// Scene settings: "_enemyView": "#id" (the enemy).
#pragma once

#include <string_view>

#include "engine/anim/IAnimationEventReceiver.h"
#include "engine/scene/Component.h"

namespace Brimvale::Enemies {

class EnemyView;

class EnemyAnimationEventsListener : public Engine::Component, public Engine::Anim::IAnimationEventReceiver {
public:
    void Read(Engine::SettingsReader& reader) override;
    void OnAnimationEvent(std::string_view name) override;

    void OnHit();
    void OnAttackAnimationEnd();
    void OnKipUpAnimationEnd();

private:
    EnemyView* _enemyView = nullptr;
};

}  // namespace Brimvale::Enemies

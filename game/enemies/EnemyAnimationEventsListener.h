// Sits on the object of an enemy's animator when that is not the enemy's root, and hands the
// animation events (the strike's "OnHit", the ends of the punch and of the get-up) on to the enemy,
// which knows what each name means.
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

private:
    EnemyView* _enemyView = nullptr;
};

}  // namespace Brimvale::Enemies

/*
 * Forwards each animation event name unchanged to the enemy set in the scene, and drops the event
 * when no enemy is set.
 */
#include "game/enemies/EnemyAnimationEventsListener.h"

#include "engine/scene/SettingsReader.h"
#include "game/enemies/EnemyView.h"

namespace Brimvale::Enemies {

void EnemyAnimationEventsListener::Read(Engine::SettingsReader& reader) {
    reader.Field("_enemyView", _enemyView);
}

void EnemyAnimationEventsListener::OnAnimationEvent(std::string_view name) {
    if (_enemyView) _enemyView->OnAnimationEvent(name);
}

}  // namespace Brimvale::Enemies

/*
 * Forwards three named animation events to the linked enemy, for animators on a child object whose
 * events would not reach EnemyView directly. Without a linked enemy the calls do nothing.
 */
#include "game/enemies/EnemyAnimationEventsListener.h"

#include "engine/scene/SettingsReader.h"
#include "game/enemies/EnemyView.h"

namespace Brimvale::Enemies {

void EnemyAnimationEventsListener::Read(Engine::SettingsReader& reader) {
    reader.Field("_enemyView", _enemyView);
}

// Names are matched exactly and others are ignored, so clips may carry events meant for something
// else.
void EnemyAnimationEventsListener::OnAnimationEvent(std::string_view name) {
    if (name == "OnHit")
        OnHit();
    else if (name == "OnAttackAnimationEnd")
        OnAttackAnimationEnd();
    else if (name == "OnKipUpAnimationEnd")
        OnKipUpAnimationEnd();
}

void EnemyAnimationEventsListener::OnHit() {
    if (_enemyView) _enemyView->OnHit();
}

void EnemyAnimationEventsListener::OnAttackAnimationEnd() {
    if (_enemyView) _enemyView->OnAttackAnimationEnd();
}

void EnemyAnimationEventsListener::OnKipUpAnimationEnd() {
    if (_enemyView) _enemyView->OnKipUpAnimationEnd();
}

}  // namespace Brimvale::Enemies

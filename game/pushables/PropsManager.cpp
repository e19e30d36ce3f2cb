/*
 * Waves see the booked props through a source registered while this component is enabled. The
 * source returns a view of the live list, so later bookings show at the next request, but a view
 * already taken must not be used after the list changes.
 */
#include "game/pushables/PropsManager.h"

#include <algorithm>
#include <span>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/session/GameController.h"
#include "game/waves/PushableSets.h"

namespace Brimvale::Props {

using Waves::EPushableKind;
using Waves::PushableSets;

void PropsManager::OnEnable() {
    PushableSets::SetSource(EPushableKind::Prop,
                            [this] { return std::span<Waves::PushableBase* const>(Props); });
    GameController* game = GameController::Instance();
    if (!game) {
        Engine::Log::Warning("no game controller: the props are not emptied when a level closes",
                             gameObject().Name(), "Brimvale::Props::PropsManager");
        return;
    }
    // The handler captures this object, so the subscription is dropped in both OnDisable and
    // OnDestroy.
    _lifetimeDisposables += game->OnLevelClosed.Subscribe([this] { Props.clear(); });
}

void PropsManager::OnDisable() {
    _lifetimeDisposables.Clear();
    // Withdrawn only by the current instance, so a manager that has been replaced does not remove
    // its successor's source.
    if (Instance() == this) PushableSets::SetSource(EPushableKind::Prop, {});
}

void PropsManager::OnDestroy() {
    _lifetimeDisposables.Clear();
    MonoSingletonNoCheck::OnDestroy();
}

// A prop booked twice is listed once, so a pass over the set meets it once.
void PropsManager::Book(Waves::PushableBase& prop) {
    if (std::find(Props.begin(), Props.end(), &prop) == Props.end()) Props.push_back(&prop);
}

void PropsManager::Unbook(Waves::PushableBase& prop) {
    std::erase(Props, &prop);
}

}  // namespace Brimvale::Props

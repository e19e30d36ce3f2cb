// Enemy groups that come in turns: the level's first enemies are there at the start; each further
// group (an inactive object holding its enemies) wakes `_delay` seconds of game time after the
// last enemy of the ones before it has died. The enemies manager counts the groups still to come
// from the start, so the level's progress counts them and the last kill of a turn is not the
// level's last (no finish opens) while a group is still to come.
//
// Scene settings: "_turns": ["#id", ...] (the later groups, in the order they come), "_delay" (s).
// Trace: `enemy_turn` (`turn`: 2 for the first later group, `enemies`) when a group wakes.
#pragma once

#include <algorithm>
#include <vector>

#include "engine/rx/Subscription.h"
#include "engine/scene/Component.h"

namespace Engine {
class GameObject;
}

namespace Brimvale::Enemies {

class EnemyTurns : public Engine::Component {
public:
    void Read(Engine::SettingsReader& reader) override;
    void Start() override;
    void OnDestroy() override;

    /// Groups that have not woken yet.
    int TurnsToCome() const { return static_cast<int>(_turns.size() - _next); }

private:
    void OnEnemyDied();
    void Wake();

    std::vector<Engine::GameObject*> _turns;
    float _delay = 1.0f;
    size_t _next = 0;
    bool _waking = false;
    Engine::SubscriptionBag _lifetimeDisposables;
};

}  // namespace Brimvale::Enemies

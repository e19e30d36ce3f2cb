/*
 * Announces the size of the later groups to the manager at Start, then wakes them one at a time as
 * the living set empties. Each death leads to OnEnemyDied, which starts the delay when nobody is
 * left alive; Wake then activates the next group, whose enemies book themselves.
 */
#include "game/enemies/EnemyTurns.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/rx/Scheduler.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SettingsReader.h"
#include "game/enemies/EnemiesManager.h"
#include "game/enemies/EnemyView.h"

namespace Brimvale::Enemies {

namespace {

// Used both to announce a group and to wake it; the two counts must agree, or enemies left asleep
// would hold back AllEnemiesDied.
int EnemiesIn(const Engine::GameObject& group) {
    return static_cast<int>(group.GetComponentsInChildren<EnemyView>(true).size());
}

}  // namespace

void EnemyTurns::Read(Engine::SettingsReader& reader) {
    reader.Field("_turns", _turns);
    reader.Optional("_delay", _delay);
    for (const Engine::GameObject* group : _turns)
        if (!group) reader.Fail("_turns", "every turn must name an object");
    if (_delay < 0) reader.Fail("_delay", "must not be negative");
}

void EnemyTurns::Start() {
    EnemiesManager* manager = EnemiesManager::Instance();
    if (!manager) {
        Engine::Log::Warning("no enemies manager: the later turns never come", gameObject().Name(),
                             "Brimvale::Enemies::EnemyTurns");
        return;
    }
    // A group left active in the scene fights from the start: it is no later turn.
    std::erase_if(_turns, [this](const Engine::GameObject* group) {
        if (!group->ActiveSelf()) return false;
        Engine::Log::Warning("turn '" + group->Name() + "' is active at the start: its enemies fight at once",
                             gameObject().Name(), "Brimvale::Enemies::EnemyTurns");
        return true;
    });
    int later = 0;
    for (const Engine::GameObject* group : _turns) later += EnemiesIn(*group);
    manager->AnnounceEnemies(later);
    _lifetimeDisposables += manager->EnemyDied.Subscribe([this](bool) { OnEnemyDied(); });
}

void EnemyTurns::OnDestroy() {
    _lifetimeDisposables.Clear();
}

void EnemyTurns::OnEnemyDied() {
    const EnemiesManager* manager = EnemiesManager::Instance();
    // _waking keeps another death during the delay from starting a second timer, which would wake
    // two groups.
    if (_waking || _next >= _turns.size() || !manager || !manager->EnemiesAlive().empty()) return;
    _waking = true;
    _lifetimeDisposables += Engine::Scheduler::Delay(_delay, [this] { Wake(); });
}

void EnemyTurns::Wake() {
    _waking = false;
    Engine::GameObject* group = _turns[_next++];
    const int enemies = EnemiesIn(*group);
    Engine::Trace::Emit("enemy_turn", {{"turn", static_cast<int>(_next) + 1}, {"enemies", enemies}});
    // The manager is told before the group is activated, so that Book finds these enemies waking
    // and does not count them twice.
    if (EnemiesManager* manager = EnemiesManager::Instance()) manager->WakeEnemies(enemies);
    group->SetActive(true);
}

}  // namespace Brimvale::Enemies

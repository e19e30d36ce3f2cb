/*
 * Tracks the open level's enemies through their subscriptions: Book adds an enemy to both lists
 * and listens for its death, which takes it out of both before EnemyDied is raised. Announced
 * enemies pass from asleep to waking to booked, so the total holds steady while they arrive. The
 * subscriptions live in two bags: the lifetime one is filled on enable and cleared on disable, the
 * level one is emptied when a level closes.
 */
#include "game/enemies/EnemiesManager.h"

#include <algorithm>
#include <span>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/scene/GameObject.h"
#include "game/enemies/EnemyView.h"
#include "game/session/GameController.h"
#include "game/waves/PushableSets.h"

namespace Brimvale::Enemies {

using Waves::EPushableKind;
using Waves::PushableSets;

void EnemiesManager::OnEnable() {
    PushableSets::SetSource(EPushableKind::Enemy,
                            [this] { return std::span<Waves::PushableBase* const>(_pushables); });
    // Attached before any other listener (they subscribe on their first frames), so on the last
    // death the finish hears AllEnemiesDied before the others hear EnemyDied.
    _lifetimeDisposables +=
        EnemyDied.SubscribeWhere([this](bool) { return _enemiesAlive.empty() && EnemiesToCome() == 0; },
                                 [this](bool) {
                                     Engine::Trace::Emit("all_enemies_died");
                                     AllEnemiesDied.Raise();
                                 });
    GameController* game = GameController::Instance();
    if (!game) {
        Engine::Log::Warning("no game controller: the enemies are not forgotten when a level closes",
                             gameObject().Name(), "Brimvale::Enemies::EnemiesManager");
        return;
    }
    _lifetimeDisposables += game->OnLevelClosed.Subscribe([this] { OnLevelClosed(); });
}

void EnemiesManager::OnDisable() {
    _lifetimeDisposables.Clear();
    // The newest instance may already have set its own source, so an older one being disabled must
    // leave that in place.
    if (Instance() == this) PushableSets::SetSource(EPushableKind::Enemy, {});
}

void EnemiesManager::OnDestroy() {
    _lifetimeDisposables.Clear();
    _levelDisposables.Clear();
    MonoSingletonNoCheck::OnDestroy();
}

float EnemiesManager::CurrentProgress() const {
    const int total = EnemiesTotal();
    if (total <= 0) return 0.0f;
    // Enemies of turns still to come are not beaten yet.
    const size_t left = _enemiesAlive.size() + static_cast<size_t>(EnemiesToCome());
    // With 5 booked, 2 of them dead, and 3 still to come, total is 8 and left is 6, so the
    // progress is 0.25.
    return 1.0f - static_cast<float>(left) / static_cast<float>(total);
}

void EnemiesManager::AnnounceEnemies(int count) {
    _enemiesAsleep += std::max(count, 0);
}

void EnemiesManager::WakeEnemies(int count) {
    // Clamping keeps both counters from going negative: waking 5 with 3 asleep moves 3.
    count = std::clamp(count, 0, _enemiesAsleep);
    _enemiesAsleep -= count;
    _enemiesWaking += count;
}

void EnemiesManager::Book(EnemyView& enemy) {
    _enemiesTotal += 1;
    // An announced enemy turns from waking into booked here, so EnemiesTotal does not change; an
    // unannounced one raises it by one.
    if (_enemiesWaking > 0) --_enemiesWaking;
    if (std::find(_enemiesAlive.begin(), _enemiesAlive.end(), &enemy) == _enemiesAlive.end()) {
        _enemiesAlive.push_back(&enemy);
        _pushables.push_back(&enemy);
    }
    EnemyView* e = &enemy;
    _levelDisposables += enemy.OnDied().Subscribe([this, e](bool superWave) { OnEnemyDied(*e, superWave); });
}

void EnemiesManager::Unbook(EnemyView& enemy) {
    Remove(enemy);
}

void EnemiesManager::Remove(EnemyView& enemy) {
    std::erase(_enemiesAlive, &enemy);
    std::erase(_pushables, static_cast<Waves::PushableBase*>(&enemy));
}

void EnemiesManager::OnEnemyDied(EnemyView& enemy, bool isDiedFromSuperWave) {
    // The lists must shrink before the signal: the filter for AllEnemiesDied and EnemyTurns both
    // test for an empty living set.
    Remove(enemy);
    EnemyDied.Raise(isDiedFromSuperWave);
}

void EnemiesManager::OnLevelClosed() {
    _enemiesTotal = 0;
    _enemiesAsleep = 0;
    _enemiesWaking = 0;
    _enemiesAlive.clear();
    _pushables.clear();
    _levelDisposables.Clear();
}

}  // namespace Brimvale::Enemies

// The registry of the current level's living enemies: counts those booked since the level opened,
// announces every death (EnemyDied) and the death that leaves none alive (AllEnemiesDied), keeps
// the level's progress and offers the living ones to the waves. One in the main scene; the newest
// instance wins.
#pragma once

#include <vector>

#include "engine/rx/Signal.h"
#include "engine/rx/Subscription.h"
#include "game/core/MonoSingleton.h"

namespace Brimvale::Waves {
class PushableBase;
}

namespace Brimvale::Enemies {

class EnemyView;

class EnemiesManager : public Utilities::MonoSingletonNoCheck<EnemiesManager> {
public:
    /// Enemies booked since the last level close, and those announced to come later.
    int EnemiesTotal() const { return _enemiesTotal + EnemiesToCome(); }
    /// Announced enemies that have not booked themselves yet (groups that come in turns).
    int EnemiesToCome() const { return _enemiesAsleep + _enemiesWaking; }
    /// Booked enemies that have not died, in booking order (each once).
    const std::vector<EnemyView*>& EnemiesAlive() const { return _enemiesAlive; }
    /// The level's progress: the share of its enemies already killed (those still to come count
    /// as not killed), 0 at the start and 1 when all are dead (0 for a level without enemies).
    float CurrentProgress() const;
    /// Raised once per death, after the enemy has left EnemiesAlive; true for a super wave's kill.
    Engine::Signal<bool> EnemyDied;
    /// Raised when a death leaves EnemiesAlive empty with no enemy still to come (before the other
    /// listeners hear EnemyDied).
    Engine::Signal<> AllEnemiesDied;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// Counts the enemy and listens to its death. Called by every enemy on its first frame.
    void Book(EnemyView& enemy);
    /// Announces `count` enemies that will book themselves later in this level: they count in
    /// EnemiesTotal from now on, and AllEnemiesDied waits for them.
    void AnnounceEnemies(int count);
    /// `count` of the announced enemies are woken: their first frames book them.
    void WakeEnemies(int count);
    /// Takes out an enemy that is being destroyed alive, announcing nothing.
    void Unbook(EnemyView& enemy);
    /// Forgets the closed level's enemies and their subscriptions.
    void OnLevelClosed();

private:
    void OnEnemyDied(EnemyView& enemy, bool isDiedFromSuperWave);
    void Remove(EnemyView& enemy);

    int _enemiesTotal = 0;
    int _enemiesAsleep = 0;  // announced, not woken
    int _enemiesWaking = 0;  // woken, not booked yet
    std::vector<EnemyView*> _enemiesAlive;
    std::vector<Waves::PushableBase*> _pushables;  // EnemiesAlive as the waves see it
    Engine::SubscriptionBag _lifetimeDisposables;
    Engine::SubscriptionBag _levelDisposables;
};

}  // namespace Brimvale::Enemies

/*
 * Turns enemy deaths and the finish into changes of the engine time scale. Start subscribes to the
 * enemies manager, and each death builds a delayed tween that climbs from the configured low value
 * back to 1. The finish builds a separate sequence from the injected config. Each path keeps its
 * running tween in an optional that completion empties, which is what the running queries report.
 */
#include "game/camera/TimeController.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/di/Container.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "game/camera/PrePhysicsSetDeltaTimeSystem.h"
#include "game/core/ConfigRefs.h"
#include "game/enemies/EnemiesManager.h"

namespace Brimvale::Controllers {

using Engine::Time;
namespace Tween = Engine::Tween;

void TimeController::Inject(Engine::Di::Container& c) {
    _finishConfig = &c.Resolve<Configs::FinishConfig>();
}

const Configs::RagdollConfig& TimeController::RagdollConfig() const {
    return *ConfigRefs::Instance()->RagdollConfig;
}

void TimeController::Start() {
    Enemies::EnemiesManager* enemies = Enemies::EnemiesManager::Instance();
    if (!enemies) {
        Engine::Log::Warning("no enemies manager: deaths bring no slow motion", gameObject().Name(),
                             "Brimvale::Controllers::TimeController");
        return;
    }
    _lifetimeDisposables += enemies->EnemyDied.Subscribe([this](bool) { OnEnemyDied(); });
}

void TimeController::OnDestroy() {
    // Keeps its registration: it lives for the whole run.
    if (_tween) _tween->Kill();
    // Tween callbacks capture this component, so they must not outlive it.
    if (_sequence) _sequence->Kill();
    _lifetimeDisposables.Clear();
}

void TimeController::OnEnemyDied() {
    // Copied before _tween is replaced, because the start callback runs later and needs the older
    // handle. Until then the earlier tween keeps driving the scale.
    std::optional<Tween::Handle> previous = _tween;
    const Configs::RagdollConfig& cfg = RagdollConfig();
    // The entity physics takes its step from the fixed time step, so it needs the same factor
    // written separately.
    auto write = [](float v) {
        Time::SetTimeScale(v);
        PrePhysicsSetDeltaTimeSystem::timeScale = v;
    };
    auto tween = Tween::To<float>([] { return Time::timeScale(); }, write, 1.0f, cfg.SlomoDuration)
                     .From(cfg.SlomoTimeScale, false)
                     .SetEase(cfg.SlomoEase)
                     .SetDelay(cfg.SlomoDelay)
                     .SetUpdate(Tween::UpdateType::Real);
    Tween::Handle handle = tween;
    tween.OnStart([previous]() mutable {
        if (previous) previous->Kill();
    });
    tween.OnComplete([this, handle]() {
        // An older tween may complete while a newer one still waits out its delay; the comparison
        // keeps it from clearing the newer handle.
        if (_tween && *_tween == handle) _tween.reset();
    });
    _tween = handle;
}

// Does nothing without a finish config. Only the engine time scale is written here, not the entity
// physics factor.
void TimeController::StartFinishSequence() {
    if (!_finishConfig) return;
    const Configs::FinishConfig& f = *_finishConfig;
    auto get = [] { return Time::timeScale(); };
    auto set = [](float v) { Time::SetTimeScale(v); };
    Tween::Sequence seq = Tween::NewSequence();
    seq.SetUpdate(Tween::UpdateType::Real);
    seq.AppendInterval(f.SlomoDelay1);
    seq.Append(Tween::To<float>(get, set, f.SlomoValue1, f.SlomoDuration1));
    seq.AppendInterval(f.SlomoDelay2);
    seq.Append(Tween::To<float>(get, set, f.SlomoValue2, f.SlomoDuration2));
    seq.OnComplete([this] { _sequence.reset(); });
    _sequence = seq;
}

}  // namespace Brimvale::Controllers

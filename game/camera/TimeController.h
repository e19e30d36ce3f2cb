// Slow motion: every enemy death dips the time scale and eases it back; the finish leap starts a
// two-stage slowdown of its own. Both run on real time.
#pragma once

#include <optional>

#include "engine/di/Interfaces.h"
#include "engine/rx/Subscription.h"
#include "engine/tween/Handle.h"
#include "engine/tween/Sequence.h"
#include "game/core/MonoSingleton.h"
#include "game/core/configs/FinishConfig.h"
#include "game/core/configs/RagdollConfig.h"

namespace Brimvale::Controllers {

class TimeController : public Utilities::MonoSingletonNoCheck<TimeController>,
                       public Engine::Di::IInjectable {
public:
    void Inject(Engine::Di::Container& container) override;
    void Start() override;
    void OnDestroy() override;

    /// Starts the finish slow motion (the tap-fast meter calls it when the character leaps).
    void StartFinishSequence();
    /// Starts a death slow motion; a later death cuts an earlier one off when its own delay ends.
    void OnEnemyDied();

    /// The death slow-motion settings, from the shared configuration references.
    const Configs::RagdollConfig& RagdollConfig() const;
    /// For the finish slow motion when no container injects one (tests).
    void SetFinishConfig(const Configs::FinishConfig* config) { _finishConfig = config; }
    bool DeathTweenRunning() const { return _tween.has_value(); }
    bool FinishSequenceRunning() const { return _sequence.has_value(); }

private:
    Engine::SubscriptionBag _lifetimeDisposables;
    const Configs::FinishConfig* _finishConfig = nullptr;
    std::optional<Engine::Tween::Handle> _tween;
    std::optional<Engine::Tween::Sequence> _sequence;
};

}  // namespace Brimvale::Controllers

// The tutorial of level 0: shows four hints one after another and moves on as the player does what
// each asks (start running, then slash twice); the closing hint stays up for one second. It lives
// with level 0: every load of level 0 starts it afresh, and the level's end (won, lost or closed)
// ends it and takes its hints away.
#pragma once

#include "engine/core/Object.h"
#include "engine/di/Interfaces.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Routines.h"
#include "engine/rx/Subscription.h"
#include "engine/scene/Component.h"

namespace Brimvale {
class LevelScenesBridge;
class RuntimeGameState;
}  // namespace Brimvale

namespace Brimvale::UI {

class Tutorial : public Engine::Component, public Engine::Di::IInjectable {
public:
    /// Settings: "_step1" (the run hint), "_step2" (the first slash), "_step3" (the second slash),
    /// "_step4" (the closing hint): objects, authored hidden.
    void Read(Engine::SettingsReader& reader) override;
    void Inject(Engine::Di::Container& container) override;
    void Start() override;
    void OnDestroy() override;

    /// The hints in order (the scene settings of the same names, with a leading "_") and what the
    /// routine waits on (from the container).
    struct Parts {
        Engine::WeakRef<Engine::GameObject> step1;
        Engine::WeakRef<Engine::GameObject> step2;
        Engine::WeakRef<Engine::GameObject> step3;
        Engine::WeakRef<Engine::GameObject> step4;
        RuntimeGameState* runtimeGameState = nullptr;
        LevelScenesBridge* bridge = nullptr;
    };
    /// For tutorials built in code (no container).
    void SetParts(const Parts& parts) { _parts = parts; }

    /// The routine: waits for the level start, then walks the hints.
    Engine::Routine Tutor();
    /// Starts the routine afresh (a level 0 has loaded).
    void Begin();
    /// Stops the routine and hides its hints (the level ended).
    void End();
    /// Whether the routine is under way (started on level 0 and not yet past the closing hint).
    bool IsRunning() const { return Engine::Routines::IsRunning(_routine); }

private:
    void Show(const Engine::WeakRef<Engine::GameObject>& hint, int step);
    void Hide(const Engine::WeakRef<Engine::GameObject>& hint);
    bool PlayerIsRunning() const;

    bool LevelStarted() const;

    Parts _parts;
    Engine::RoutineHandle _routine;
    Engine::SubscriptionBag _lifetimeDisposables;
    bool _shown = false;
};

}  // namespace Brimvale::UI

/*
 * Runs the level 0 hints as a coroutine steered from two sides. Signals of the game controller and
 * the run state call Begin and End from outside, while Tutor polls the player's flags through the
 * bridge and listens for spawned waves to move from hint to hint. The routine handle and _shown
 * are the shared state: the handle lets End stop a routine halfway, and _shown pairs every "shown:
 * true" trace event with at most one "shown: false".
 */
#include "game/ui/Tutorial.h"

#include "engine/core/Trace.h"
#include "engine/di/Container.h"
#include "engine/rx/Subscription.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SettingsReader.h"
#include "game/session/GameController.h"
#include "game/session/IPlayerController.h"
#include "game/session/LevelScenesBridge.h"
#include "game/session/RuntimeGameState.h"
#include "game/waves/WavesManager.h"

namespace Brimvale::UI {

void Tutorial::Read(Engine::SettingsReader& reader) {
    reader.Reference("_step1", _parts.step1);
    reader.Reference("_step2", _parts.step2);
    reader.Reference("_step3", _parts.step3);
    reader.Reference("_step4", _parts.step4);
}

void Tutorial::Inject(Engine::Di::Container& container) {
    _parts.runtimeGameState = &container.Resolve<RuntimeGameState>();
    _parts.bridge = &container.Resolve<LevelScenesBridge>();
}

void Tutorial::Start() {
    GameController* game = GameController::Instance();
    if (!game) return;
    // End comes first because Begin overwrites the handle without stopping what it refers to.
    // Reloading level 0 would otherwise leave the old routine running beside the new one. A load
    // of level 1 runs End alone.
    _lifetimeDisposables += game->OnLevelLoaded.Subscribe([this] {
        End();
        const GameController* g = GameController::Instance();
        if (g && g->LevelNumber.Value() == 0) Begin();
    });
    _lifetimeDisposables += game->OnLevelClosed.Subscribe([this] { End(); });
    // Parts set in code may leave the run state null; the tutorial then ends only on a level load
    // or close.
    if (RuntimeGameState* state = _parts.runtimeGameState) {
        _lifetimeDisposables += state->OnLevelWon.Subscribe([this] { End(); });
        _lifetimeDisposables += state->OnLevelLost.Subscribe([this] { End(); });
    }
    // Made while level 0 is already there (it loaded before this object woke).
    if (game->LevelNumber.Value() == 0 && _parts.bridge && _parts.bridge->PlayerController) Begin();
}

void Tutorial::OnDestroy() {
    // The handlers hold a bare `this`, so they go before the rest is torn down.
    _lifetimeDisposables.Clear();
    Engine::Routines::Stop(_routine);
    _routine = {};
}

void Tutorial::Begin() {
    _routine = Engine::Routines::Start(*this, Tutor(), "Tutorial::Tutor");
}

void Tutorial::End() {
    if (Engine::Routines::IsRunning(_routine)) Engine::Routines::Stop(_routine);
    _routine = {};
    // End does not know which step the routine had reached, so it hides all four.
    for (auto* hint : {&_parts.step1, &_parts.step2, &_parts.step3, &_parts.step4}) Hide(*hint);
    // A won level that is then closed calls End twice; this check keeps the second call from
    // reporting again.
    if (!_shown) return;
    _shown = false;
    Engine::Trace::Emit("screen", {{"name", "Tutorial"}, {"shown", false}});
}

bool Tutorial::LevelStarted() const {
    // The player controller is read from the bridge at every check, not kept. Until there is one,
    // the answer is false and the wait goes on.
    Player::IPlayerController* player = _parts.bridge ? _parts.bridge->PlayerController : nullptr;
    return player && player->IsLevelStarted.Value();
}

bool Tutorial::PlayerIsRunning() const {
    Player::IPlayerController* player = _parts.bridge ? _parts.bridge->PlayerController : nullptr;
    return player && player->IsRunning.Value();
}

void Tutorial::Show(const Engine::WeakRef<Engine::GameObject>& hint, int step) {
    // Only the first hint of a run reports the screen; later ones add just their "tutorial_step".
    if (!_shown) {
        _shown = true;
        Engine::Trace::Emit("screen", {{"name", "Tutorial"}, {"shown", true}});
    }
    if (Engine::GameObject* go = hint.Get()) go->SetActive(true);
    Engine::Trace::Emit("tutorial_step", {{"step", step}, {"object", hint ? hint->Name() : ""}});
}

void Tutorial::Hide(const Engine::WeakRef<Engine::GameObject>& hint) {
    if (Engine::GameObject* go = hint.Get()) go->SetActive(false);
}

Engine::Routine Tutorial::Tutor() {
    // Each wait is a flag set by the signal and read at the routine's next check, so an event ends
    // the wait at the first frame after it, whatever happens in between. The level's own start
    // flag, not the start signal: the main menu may start level 0 before this routine listens.
    co_await Engine::WaitUntil{[this] { return LevelStarted(); }};

    Show(_parts.step1, 1);
    // This reads a state, not an event, so a player who is already running passes it too.
    co_await Engine::WaitUntil{[this] { return PlayerIsRunning(); }};
    Hide(_parts.step1);

    // The wave handlers refer to this local by reference. That holds across the waits because a
    // coroutine's locals live in its frame, not on the stack.
    bool waveSpawned = false;
    auto nextWave = [&waveSpawned]() -> Engine::Subscription {
        // Cleared with each new subscription: the wave that ended step 2 left the flag true, and
        // step 3 would pass at once.
        waveSpawned = false;
        Waves::WavesManager* waves = Waves::WavesManager::Instance();
        // With no waves manager the flag stays false, and the hint stays up until End stops the
        // routine.
        if (!waves) return {};
        return waves->OnSpawnWave.Subscribe(
            [&waveSpawned](const Waves::WaveSpawnCommand&) { waveSpawned = true; });
    };

    Engine::Subscription wave = nextWave();
    Show(_parts.step2, 2);
    co_await Engine::WaitUntil{[&waveSpawned] { return waveSpawned; }};
    // Disposed before the pause, so a wave spawned during that second does not count for step 3.
    wave.Dispose();
    Hide(_parts.step2);
    co_await Engine::WaitSeconds{1.0};

    wave = nextWave();
    Show(_parts.step3, 3);
    co_await Engine::WaitUntil{[&waveSpawned] { return waveSpawned; }};
    wave.Dispose();
    Hide(_parts.step3);
    co_await Engine::WaitSeconds{1.0};

    Show(_parts.step4, 4);
    co_await Engine::WaitSeconds{1.0};
    Hide(_parts.step4);
    // The routine ended by itself, so it does End's reporting here. With _shown cleared, the End
    // at the level's close emits nothing more.
    _shown = false;
    Engine::Trace::Emit("screen", {{"name", "Tutorial"}, {"shown", false}});
}

}  // namespace Brimvale::UI

#include "game/flow/GameController.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/ecs/EntityManager.h"
#include "engine/ecs/World.h"
#include "engine/ecs/physics/PhysicsComponents.h"
#include "engine/input/Input.h"
#include "engine/rx/Scheduler.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SettingsReader.h"
#include "engine/services/PreferenceStore.h"
#include "game/analytics/AdsManager.h"
#include "game/enemies/RagdollComponents.h"

namespace Brimvale {

using Engine::Services::PreferenceStore;

void GameController::Read(Engine::SettingsReader& r) {
    r.Optional("_levelScenesCount", _levelScenesCount);
    r.Optional("_startFromLevel", _startFromLevel);
    if (_levelScenesCount < 0) r.Fail("_levelScenesCount", "must be 0 or more");
}

void GameController::OnEnable() { LoadGame(); }

void GameController::Start() { LoadLevel(); }

void GameController::Update() {
    if (Engine::Input::GetKeyDown("N")) OpenNextLevelVeil();
}

void GameController::OnDestroy() {
    // The controller lives for the whole run; once it is gone (the run ends, a test tears its game
    // down) nothing may reach it through a stale instance.
    _lifetimeDisposables.Clear();
    MonoSingletonNoCheck::OnDestroy();
}

int GameController::LevelSceneIndex(int n, int c) {
    if (n == 0) return 0;
    if (c == 0) return n;
    return ((n - 1) % c) + 1;
}

void GameController::LoadGame() {
    LevelNumber = PreferenceStore::GetInt(TmpLevelKey, _startFromLevel);
    Coins = static_cast<int64_t>(PreferenceStore::GetInt(TmpCoinsKey, 0));
    Charge = PreferenceStore::GetFloat(TmpChargeKey, 0.0f);
}

void GameController::SaveGame() {
    PreferenceStore::SetInt(TmpLevelKey, LevelNumber.Value());
    // The store keeps 32-bit ints: the low 32 bits of the coin count.
    PreferenceStore::SetInt(TmpCoinsKey, static_cast<int32_t>(static_cast<uint32_t>(Coins.Value() & 0xffffffffLL)));
    PreferenceStore::SetFloat(TmpChargeKey, Charge.Value());
}

void GameController::LoadLevel() {
    int index = LevelSceneIndex(LevelNumber.Value(), _levelScenesCount);
    if (AdsManager* ads = AdsManager::Current()) {
        ads->TryShowInterstitial("", -1, "", -1, "", false, "");
    } else {
        Engine::Log::Warning("no ad pacing object: the level loads without asking for an interstitial",
                             gameObject().Name(), "Brimvale::GameController");
    }
    std::string scene = Engine::Format("NLevel {0}", index);
    Engine::SceneManager::Instance().LoadScene(scene, Engine::LoadSceneMode::Single);
    int level = LevelNumber.Value();
    _lifetimeDisposables += Engine::Scheduler::NextFrame([this, level, scene] {
        Engine::Trace::Emit("level_loaded", {{"level", level}, {"scene", scene}});
        OnLevelLoaded.Raise();
    });
}

void GameController::CloseLevel() {
    // Every entity of the level goes; the ragdoll template reference and the physics settings stay
    // (templates and disabled entities are not matched by an ordinary query).
    if (Engine::Ecs::World::HasDefault()) {
        auto& em = Engine::Ecs::World::Default().Entities();
        em.DestroyEntity(em.CreateQuery(
            Engine::Ecs::QueryDesc().Without<ECS::RagdollPrefabRef, Engine::Ecs::PhysicsStep>()));
    }
    Engine::Trace::Emit("level_closed", {{"level", LevelNumber.Value()}});
    OnLevelClosed.Raise();
}

void GameController::RestartLevel() {
    CloseLevel();
    LoadLevel();
}

void GameController::OpenNextLevel() {
    LevelNumber = LevelNumber.Value() + 1;
    SaveGame();
    CloseLevel();
    LoadLevel();
}

void GameController::RestartLevelVeil() {
    // The veil fade leads here once it exists; until then the restart is immediate.
    RestartLevel();
}

void GameController::OpenNextLevelVeil() { OpenNextLevel(); }

}  // namespace Brimvale

ENGINE_REGISTER_COMPONENT(Brimvale::GameController);

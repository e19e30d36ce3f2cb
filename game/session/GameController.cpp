#include "game/session/GameController.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <optional>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/ecs/EntityManager.h"
#include "engine/ecs/World.h"
#include "engine/ecs/physics/PhysicsComponents.h"
#include "engine/input/Input.h"
#include "engine/rx/Scheduler.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SettingsReader.h"
#include "engine/services/PreferenceStore.h"
#include "game/session/RagdollPrefabRef.h"

namespace Brimvale {

using Engine::Services::PreferenceStore;

namespace {

constexpr const char* kComponent = "Brimvale::GameController";

// A stored whole number in the 32-bit range, or nothing. `valid` turns false for a value that is
// present but is not one (a text, a fraction, a number beyond 32 bits).
std::optional<int> SavedInt(const char* key, bool& valid) {
    valid = true;
    if (!PreferenceStore::HasKey(key)) return std::nullopt;
    // The store answers anything but a whole number with the default, so two defaults tell...
    int a = PreferenceStore::GetInt(key, 0);
    if (a != PreferenceStore::GetInt(key, 1)) {
        valid = false;
        return std::nullopt;
    }
    // ... and it cuts a whole number beyond 32 bits, which its floating reading does not.
    if (static_cast<float>(a) != PreferenceStore::GetFloat(key, std::numeric_limits<float>::quiet_NaN())) {
        valid = false;
        return std::nullopt;
    }
    return a;
}

}  // namespace

void GameController::Read(Engine::SettingsReader& r) {
    r.Optional("_levelScenesCount", _levelScenesCount);
    r.Optional("_startFromLevel", _startFromLevel);
    if (_levelScenesCount < 0) r.Fail("_levelScenesCount", "must be 0 or more");
    if (_startFromLevel < 0) r.Fail("_startFromLevel", "must be 0 or more");
}

void GameController::OnEnable() {
    LoadGame();
}

void GameController::Start() {
    LoadLevel();
}

void GameController::Update() {
    if (Engine::Input::GetKeyDown("N")) OpenNextLevelVeil();
}

void GameController::OnDestroy() {
    // The controller lives for the whole run; once it is gone (the run ends, a test tears its game
    // down) nothing may reach it through a stale instance.
    _lifetimeDisposables.Clear();
    _pendingLevelLoads.clear();
    if (_preparedLevel && Engine::SceneManager::HasInstance())
        Engine::SceneManager::Instance().CancelLoad(_preparedLevel);
    _preparedLevel.reset();
    MonoSingletonNoCheck::OnDestroy();
}

int GameController::LevelSceneIndex(int n, int c) {
    if (n == 0) return 0;
    if (c == 0) return n;
    return ((n - 1) % c) + 1;
}

void GameController::LoadGame() {
    // A save edited by hand or written by a faulty build must not stop every launch: values of the
    // wrong type or range are read as safe defaults, with a warning.
    const std::string object = gameObject().Name();
    bool valid = true;
    std::optional<int> level = SavedInt(TmpLevelKey, valid);
    if (!valid || (level && *level < 0)) {
        Engine::Log::Warning(std::string("saved \"") + TmpLevelKey +
                                 "\" is not a whole number from 0 up: the level is read as 0",
                             object, kComponent);
        level = 0;
    }
    LevelNumber = level.value_or(_startFromLevel);

    // Coins are kept as their low 32 bits and read back widened (a negative value included).
    std::optional<int> coins = SavedInt(TmpCoinsKey, valid);
    if (!valid)
        Engine::Log::Warning(std::string("saved \"") + TmpCoinsKey +
                                 "\" is not a 32-bit whole number: the coins are read as 0",
                             object, kComponent);
    Coins = static_cast<int64_t>(coins.value_or(0));

    // A text reads as the NaN default, a number beyond float range as infinity.
    float charge = PreferenceStore::HasKey(TmpChargeKey)
                       ? PreferenceStore::GetFloat(TmpChargeKey, std::numeric_limits<float>::quiet_NaN())
                       : 0.0f;
    if (!std::isfinite(charge)) {
        Engine::Log::Warning(
            std::string("saved \"") + TmpChargeKey + "\" is not a finite number: the charge is read as 0",
            object, kComponent);
        charge = 0.0f;
    } else if (charge < 0.0f) {
        // Above 1 is a charge like any other (kills while the button is ready add to it); below 0
        // no play makes.
        Engine::Log::Warning(
            std::string("saved \"") + TmpChargeKey + "\" is below 0: the charge is read as 0", object,
            kComponent);
        charge = 0.0f;
    }
    Charge = charge;
}

void GameController::SaveGame() {
    PreferenceStore::SetInt(TmpLevelKey, LevelNumber.Value());
    // The store keeps 32-bit ints: the low 32 bits of the coin count.
    PreferenceStore::SetInt(TmpCoinsKey,
                            static_cast<int32_t>(static_cast<uint32_t>(Coins.Value() & 0xffffffffLL)));
    PreferenceStore::SetFloat(TmpChargeKey, Charge.Value());
}

void GameController::LoadLevel() {
    int index = LevelSceneIndex(LevelNumber.Value(), _levelScenesCount);
    if (OnLevelLoading.SubscriberCount() == 0)
        Engine::Log::Warning("no ad pacing object: the level loads without asking for an interstitial",
                             gameObject().Name(), kComponent);
    OnLevelLoading.Raise();
    std::string scene = Engine::Format("NLevel {0}", index);
    // A scene prepared for another level (the number moved on meanwhile) is not the one.
    if (_preparedLevel && _preparedLevel->SceneName() != scene)
        Engine::SceneManager::Instance().CancelLoad(_preparedLevel);
    _preparedLevel.reset();
    Engine::SceneManager::Instance().LoadScene(scene, Engine::LoadSceneMode::Single);
    int level = LevelNumber.Value();
    _loadedLevel = level;
    _loadedScene = scene;
    // Not a lifetime subscription: once raised it is spent and leaves the pending set.
    uint64_t id = _nextLevelLoadId++;
    _pendingLevelLoads.emplace(id, Engine::Scheduler::NextFrame([this, id, level, scene] {
                                   _pendingLevelLoads.erase(id);
                                   Engine::Trace::Emit("level_loaded", {{"level", level}, {"scene", scene}});
                                   OnLevelLoaded.Raise();
                               }));
}

void GameController::CloseLevel() {
    // Every entity of the level goes; the ragdoll template reference and the physics settings stay
    // (templates and disabled entities are not matched by an ordinary query).
    if (Engine::Ecs::World::HasDefault()) {
        auto& em = Engine::Ecs::World::Default().Entities();
        em.DestroyEntity(em.CreateQuery(
            Engine::Ecs::QueryDesc().Without<ECS::RagdollPrefabRef, Engine::Ecs::PhysicsStep>()));
    }
    // The level torn down is the one loaded last, even when the number already moved on.
    Engine::Trace::Emit("level_closed", {{"level", _loadedLevel}, {"scene", _loadedScene}});
    OnLevelClosed.Raise();
}

void GameController::RestartLevel() {
    CloseLevel();
    LoadLevel();
}

void GameController::OpenNextLevel() {
    // Saturates: a level number at the 32-bit limit stays there instead of turning negative.
    if (LevelNumber.Value() < INT_MAX) LevelNumber = LevelNumber.Value() + 1;
    SaveGame();
    CloseLevel();
    LoadLevel();
}

void GameController::PrepareLevel(int levelNumber) {
    const std::string scene = Engine::Format("NLevel {0}", LevelSceneIndex(levelNumber, _levelScenesCount));
    auto& scenes = Engine::SceneManager::Instance();
    if (_preparedLevel) {
        if (_preparedLevel->SceneName() == scene) return;
        scenes.CancelLoad(_preparedLevel);
    }
    _preparedLevel = scenes.PrepareScene(scene, Engine::LoadSceneMode::Single);
}

void GameController::RestartLevelVeil() {
    // The veil calls RestartLevel once it covers the screen; meanwhile the level scene is read and
    // built. Without a veil (a scene that has no interface) the level changes at once rather than never.
    if (OnLevelChangeRequested.SubscriberCount() > 0) {
        PrepareLevel(LevelNumber.Value());
        OnLevelChangeRequested.Raise(false);
    } else {
        RestartLevel();
    }
}

void GameController::OpenNextLevelVeil() {
    if (OnLevelChangeRequested.SubscriberCount() > 0) {
        PrepareLevel(LevelNumber.Value() < INT_MAX ? LevelNumber.Value() + 1 : LevelNumber.Value());
        OnLevelChangeRequested.Raise(true);
    } else {
        OpenNextLevel();
    }
}

void GameController::AddCoins(int64_t amount) {
    int64_t sum = 0;
    if (__builtin_add_overflow(Coins.Value(), amount, &sum)) sum = amount > 0 ? INT64_MAX : INT64_MIN;
    Coins = std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX);
}

}  // namespace Brimvale

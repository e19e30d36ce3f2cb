/*
 * Runs each live wave from spawn to removal. SpawnWave announces and stores a wave; Update then
 * computes its reach from its age, collects the pushables inside it into _toPush, pushes them and
 * drops the wave once it is fully grown. An object is pushed again in each frame it stays in
 * reach, and the spawn time in the command lets the receiver tell waves apart. The level signals
 * reset the radius and clear the waves.
 */
#include "game/waves/WavesManager.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/services/Haptics.h"
#include "game/core/ConfigRefs.h"
#include "game/core/Constants.h"
#include "game/core/ExtensionMethods.h"
#include "game/core/SoundPlayer.h"
#include "game/session/GameController.h"
#include "game/waves/PushableBase.h"
#include "game/waves/WaveMath.h"

namespace Brimvale::Waves {

using Engine::Vector2;
using Engine::Vector3;

namespace {
nlohmann::json Xz(Vector2 v) {
    return nlohmann::json::array({v.x, v.y});
}
nlohmann::json OptionalXz(const std::optional<Vector2>& v) {
    return v ? Xz(*v) : nlohmann::json(nullptr);
}
}  // namespace

const Configs::WaveConfig& WavesManager::WaveConfig() const {
    return WaveMath::WaveConfig();
}

void WavesManager::Awake() {
    MonoSingletonNoCheck::Awake();
    // Until the first level loads, the configured radius (the configuration records load before
    // the main scene's components).
    if (ConfigRefs* refs = ConfigRefs::Instance(); refs && refs->WaveConfig)
        Radius = refs->WaveConfig->Radius;
}

void WavesManager::OnDestroy() {
    _lifetimeDisposables.Clear();
    MonoSingletonNoCheck::OnDestroy();
}

void WavesManager::OnEnable() {
    GameController* game = GameController::Instance();
    if (!game) return;  // runs without the game flow (tools, tests) drive the waves directly
    _lifetimeDisposables += game->OnLevelLoaded.Subscribe([this] { OnLevelLoaded(); });
    _lifetimeDisposables += game->OnLevelClosed.Subscribe([this] { OnLevelClosed(); });
}

void WavesManager::OnDisable() {
    // Dropping the subscriptions here keeps a later OnEnable from handling each level signal
    // twice.
    _lifetimeDisposables.Clear();
}

void WavesManager::OnLevelLoaded() {
    Radius = WaveConfig().Radius;
}

void WavesManager::OnLevelClosed() {
    _waves.clear();
    // Entries are keyed by spawn time and normally leave with their wave in RemoveWave; the waves
    // cleared here never get there.
    _reported.clear();
}

void WavesManager::SpawnWave(Vector2 pos, std::optional<Vector2> dir) {
    WaveSpawnCommand wave(pos, dir, Radius);
    if (Engine::Trace::Enabled())  // the record is built only for a reader
        Engine::Trace::Emit(
            "wave_spawned",
            {{"pos", Xz(pos)}, {"dir", OptionalXz(dir)}, {"spawnTime", wave.SpawnTime}, {"radius", Radius}});
    // Subscribers run before the wave is stored, so one that reads Waves() does not find it there
    // yet.
    OnSpawnWave.Raise(wave);
    _waves.push_back(wave);
    // The ripple's sound, whatever made the wave (a slash, a landing).
    if (Audio::SoundPlayer* sound = Audio::SoundPlayer::Instance()) sound->PlayWaveSound();
}

bool WavesManager::IsOnSector(const Configs::WaveConfig& config, const WaveSpawnCommand& wave,
                              Vector2 enemyPos, float& proximity) {
    float dirDeviation = 0;
    return WaveMath::IsOnSector(config, wave.Radius, Utilities::FloorToInt(wave.Pos), wave.Dir,
                                Utilities::FloorToInt(enemyPos), true, dirDeviation, proximity);
}

void WavesManager::Update() {
    _averageX = 0;
    const int n = static_cast<int>(_waves.size());
    if (n == 0) return;
    const Configs::WaveConfig& cfg = WaveConfig();
    const float now = static_cast<float>(Engine::Time::time());
    // Runs backward because RemoveWave fills the freed slot from the end of the list, which this
    // loop has already passed; going forward would skip the moved wave for a frame.
    for (int i = n - 1; i >= 0; --i) {
        // A copy, so a changed HapticPlayed must be written back. It also stays valid for the
        // average below after RemoveWave has overwritten the slot.
        WaveSpawnCommand w = _waves[static_cast<size_t>(i)];
        // The wave grows to its own radius: from 1 cell, after half its width has passed, at the
        // speed of that radius.
        const float s = cfg.SpeedFor(w.Radius);
        // For example, with a start radius of 1, Radius 11, speed 10, WaveWidth_p 0.2 and
        // HitRadiusAdj 1: r1 = 10, t0 = 0.1 and t1 = 1.1. At age 0.6, k is 0.5 and the reach r is
        // 6. Before t0 the reach stays at the start radius.
        const float r1 = static_cast<float>(w.Radius) - Constants::WaveAdvantageRadius;
        const float t0 = r1 * cfg.WaveWidth_p * 0.5f * cfg.HitRadiusAdj / s;
        const float t1 = r1 / s + t0;
        const float e = now - w.SpawnTime;
        // When r1 is 0 both times coincide, and the check avoids dividing by zero.
        const float k = t1 == t0 ? 0.0f : std::clamp((e - t0) / (t1 - t0), 0.0f, 1.0f);
        const float r = Constants::WaveAdvantageRadius + r1 * k;
        if (k > 0.5f && !w.HapticPlayed) {
            Engine::Services::Haptics::Light();
            w.HapticPlayed = true;
            _waves[static_cast<size_t>(i)] = w;
        }
        CollectObjectsToPush(cfg, w, r);
        Push();
        // Tested after the push: k is clamped to 1, so even a long frame that jumps past t1 still
        // pushes once at the full radius before the wave goes.
        if (e > t1) RemoveWave(i);
        if (w.Dir) _averageX += w.Dir->x * r;
    }
    // Divides by the count taken before removals. Super waves add nothing to the sum but do count:
    // one wave with direction X 1 and reach 6 beside a super wave gives 3.
    _averageX /= static_cast<float>(n);
}

void WavesManager::CollectObjectsToPush(const Configs::WaveConfig& cfg, const WaveSpawnCommand& wave,
                                        float radius) {
    // Cleared once for all three kinds, since the overload below only appends. Collecting first
    // and pushing later keeps receivers from changing a set while its span is being walked.
    _toPush.clear();
    for (EPushableKind kind : {EPushableKind::Enemy, EPushableKind::Prop, EPushableKind::Coin})
        CollectObjectsToPush(cfg, wave, radius, kind, PushableSets::Get(kind));
}

void WavesManager::CollectObjectsToPush(const Configs::WaveConfig& cfg, const WaveSpawnCommand& wave,
                                        float radius, EPushableKind kind,
                                        std::span<PushableBase* const> pushables) {
    // Distance is measured from half a cell past Pos on both axes. For a wave at (3, 4) and an
    // object at (5.5, 4.5), off is (2, 0), so the object is reached once the radius exceeds 2.
    const Vector2 reference = wave.Pos + Vector2(0.5f, 0.5f);
    for (PushableBase* p : pushables) {
        const Vector2 q = Utilities::GetXZ(p->transform().Position());
        const Vector2 off = q - reference;
        // Written as a negation so that a NaN distance is skipped too.
        if (!(radius > glm::length(off))) continue;
        float proximity = 0;
        if (!IsOnSector(cfg, wave, q, proximity)) continue;
        // Drawn after both checks, so only objects that will be pushed use up a random number.
        const float y = Engine::Random::Range(cfg.yImpulse.x, cfg.yImpulse.y);
        const Vector3 d = Engine::Math::Normalized(Vector3(off.x, 0.0f, off.y));
        // An outward X direction of 1 with y = 1 becomes about (0.71, 0.71, 0), a push tilted up
        // by 45 degrees.
        const Vector3 impulse = Engine::Math::Normalized(Vector3(0.0f, y, 0.0f) + d);
        _toPush.push_back({PushCommand(*p, impulse, wave.SpawnTime, proximity, !wave.Dir.has_value()), kind});
    }
}

void WavesManager::Push() {
    for (const PendingPush& push : _toPush) {
        // Reported first, so the trace shows the push ahead of anything the receiver emits in
        // response.
        ReportPush(push);
        push.Command.Pushable->ApplyWaveImpulse(push.Command);
    }
}

void WavesManager::ReportPush(const PendingPush& push) {
    if (!Engine::Trace::Enabled()) return;
    const std::pair<float, const PushableBase*> key{push.Command.SpawnTime, push.Command.Pushable};
    if (std::find(_reported.begin(), _reported.end(), key) != _reported.end()) return;
    _reported.push_back(key);
    Engine::Trace::Emit("push", {{"object", push.Command.Pushable->gameObject().Name()},
                                 {"kind", PushableSets::KindName(push.Kind)},
                                 {"spawnTime", push.Command.SpawnTime},
                                 {"proximity", push.Command.Proximity},
                                 {"superWave", push.Command.IsSuperWave}});
}

void WavesManager::RemoveWave(int waveIndex) {
    // Read before the slot is overwritten. The last wave takes the freed place, so the list does
    // not keep spawn order.
    const float spawnTime = _waves[static_cast<size_t>(waveIndex)].SpawnTime;
    _waves[static_cast<size_t>(waveIndex)] = _waves.back();
    _waves.pop_back();
    // Another live wave of the same spawn time still counts as the same push for the receivers.
    bool twin = std::any_of(_waves.begin(), _waves.end(),
                            [&](const WaveSpawnCommand& w) { return w.SpawnTime == spawnTime; });
    if (!twin) std::erase_if(_reported, [&](const auto& entry) { return entry.first == spawnTime; });
}

}  // namespace Brimvale::Waves

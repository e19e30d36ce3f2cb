/*
 * Plays particle bursts, splashes and camera shakes for game events, and keeps a failing particle
 * effect from reaching the caller. Both ways into Burst end in one guarded call, which Splash uses
 * too. Prepare readies the bursts for a scene ahead of play.
 */
#include "game/core/Effects.h"

#include <exception>
#include <set>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/render/CameraRig.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"
#include "game/core/Constants.h"
#include "game/core/SoundPlayer.h"

namespace Brimvale::Utilities {

void Effects::Burst(const Engine::GameObject& cause, const std::string& effect, Engine::Vector3 position) {
    Burst(cause.GetScene(), effect, position, cause.Name());
}

void Effects::Burst(Engine::Scene& scene, const std::string& effect, Engine::Vector3 position,
                    const std::string& who) {
    try {
        Engine::Render::ParticleSystem::PlayAt(scene, effect, position);
    } catch (const std::exception& e) {
        static std::set<std::string> warned;
        // The set outlives scenes and is keyed by effect name alone, so a second failure of the
        // same effect stays silent even in another level or for another cause.
        if (warned.insert(effect).second)
            Engine::Log::Warning(std::string("no ") + effect + " effect: " + e.what(), who,
                                 "Brimvale::Utilities::Effects");
    }
}

void Effects::Prepare(Engine::Scene& scene) {
    // A wave that hits a crowd sparks on each enemy; kills raise dust; props and dead fall in.
    constexpr std::pair<const char*, int> kBursts[] = {{kHitSparks, 8}, {kDust, 4}, {kSplash, 4}};
    for (const auto& [effect, count] : kBursts) {
        // Guarded one by one, so a failing effect does not keep the rest from being prepared.
        try {
            Engine::Render::ParticleSystem::Prepare(scene, effect, count);
        } catch (const std::exception&) {
            // A missing or broken effect warns when it is first played (Burst).
        }
    }
}

// Only the height is replaced: an object at (3, -4, 7) splashes at (3, -1, 7). Burst absorbs a
// particle failure, so the sound and the trace still follow.
void Effects::Splash(Engine::Scene& scene, const std::string& object, Engine::Vector3 where) {
    const Engine::Vector3 surface(where.x, Constants::SeaLevel, where.z);
    Burst(scene, kSplash, surface, object);
    Audio::SoundPlayer::PlayIfAny(Audio::ESound::Splash);
    if (Engine::Trace::Enabled())
        Engine::Trace::Emit("splash", {{"object", object}, {"pos", {surface.x, surface.y, surface.z}}});
}

void Effects::ShakeCamera(float amplitude, float seconds) {
    Engine::Render::CameraRig::Shake(amplitude, seconds);
}

}  // namespace Brimvale::Utilities

#include "game/core/Effects.h"

#include <set>

#include "engine/core/Log.h"
#include "engine/render/CameraRig.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/GameObject.h"

namespace Brimvale::Utilities {

void Effects::Burst(const Engine::GameObject& cause, const std::string& effect, Engine::Vector3 position) {
    try {
        Engine::Render::ParticleSystem::PlayAt(cause.GetScene(), effect, position);
    } catch (const std::exception& e) {
        static std::set<std::string> warned;
        if (warned.insert(effect).second)
            Engine::Log::Warning(std::string("no ") + effect + " effect: " + e.what(), cause.Name(),
                                 "Brimvale::Utilities::Effects");
    }
}

void Effects::ShakeCamera(float amplitude, float seconds) {
    Engine::Render::CameraRig::Shake(amplitude, seconds);
}

}  // namespace Brimvale::Utilities

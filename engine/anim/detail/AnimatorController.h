// An animation controller: the states an Animator can play, each a clip with its speed, loop flag,
// optional speed parameter and timed events, plus float parameters and the cross-fade time. Read
// from JSON files under assets/animation/:
//   { "crossFade": 0.1, "default": "Idle", "parameters": { "Jump Speed Mul": 1.0 },
//     "states": { "Jump Attack": { "clip": "JumpAttack", "speed": 1.0, "loop": false,
//                                  "speedParameter": "Jump Speed Mul",
//                                  "events": [ { "time": 0.8, "name": "OnGroundHit" } ] } } }
// Event times are seconds into the clip. Loading validates everything; errors name the file, the
// state and the field.
#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Engine::Anim {

class ControllerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct AnimationEventDef {
    float time = 0;
    std::string name;
};

struct AnimatorStateDef {
    std::string name;
    std::string clip;
    float speed = 1;
    bool loop = true;
    int speedParameter = -1;                // index into the parameters, or -1
    std::vector<AnimationEventDef> events;  // by time
};

struct AnimatorParameterDef {
    std::string name;
    float value = 0;
};

class AnimatorController {
public:
    std::string file;
    float crossFade = 0.1f;
    int defaultState = 0;                          // "default", else the first state by name
    std::vector<AnimatorStateDef> states;          // by name
    std::vector<AnimatorParameterDef> parameters;  // by name

    /// Throws ControllerError naming `file`, the state and the field.
    static AnimatorController FromJson(const nlohmann::json& data, const std::string& file);
    /// The controller at an asset path ("animation/Hero.json"), read once and shared.
    static std::shared_ptr<const AnimatorController> Load(const std::string& assetPath);
    /// Forgets the loaded controllers (tests).
    static void ClearCache();

    int FindState(std::string_view name) const;
    int FindParameter(std::string_view name) const;
};

}  // namespace Engine::Anim

/*
 * Parses animation controller files into AnimatorController objects and keeps one shared copy per
 * asset path. Load answers from the cache or reads the file, passes the JSON to FromJson and
 * stores the result. FromJson works in a fixed order: parameters before states, because a state's
 * speed parameter is resolved to an index, and states before the default, which is resolved the
 * same way. The first problem found throws, so a caller gets a complete controller or none.
 */
#include "engine/anim/detail/AnimatorController.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/Assets.h"
#include "engine/core/Json.h"

namespace Engine::Anim {

namespace {

std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>>& Cache() {
    static std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> cache;
    return cache;
}

// Builds the error messages and checks numbers for FromJson. It keeps a reference to the file
// name, so that string has to outlive it.
class Validator {
public:
    explicit Validator(const std::string& file) : _file(file) {}
    [[noreturn]] void Fail(const std::string& state, const std::string& field,
                           const std::string& what) const {
        // A wrong speed in state Idle of Hero.json reads "Hero.json: state 'Idle': field 'speed':
        // expected a number". An empty state name leaves the middle part out, for fields at the
        // top level.
        std::string where = _file;
        if (!state.empty()) where += ": state '" + state + "'";
        throw ControllerError(where + ": field '" + field + "': " + what);
    }
    float Number(const nlohmann::json& v, const std::string& state, const std::string& field) const {
        if (!v.is_number()) Fail(state, field, "expected a number");
        float f = 0;
        if (!Json::FloatOf(v, f)) Fail(state, field, "a number beyond the range of a float");
        return f;
    }

private:
    const std::string& _file;
};

}  // namespace

AnimatorController AnimatorController::FromJson(const nlohmann::json& data, const std::string& file) {
    Validator v(file);
    if (!data.is_object()) throw ControllerError(file + ": expected a JSON object");
    // Unknown keys are errors, so a misspelt "crossfade" is reported instead of quietly leaving
    // the default fade in use.
    static const char* const kTop[] = {"crossFade", "default", "parameters", "states"};
    for (auto it = data.begin(); it != data.end(); ++it)
        if (std::find(std::begin(kTop), std::end(kTop), it.key()) == std::end(kTop))
            v.Fail("", it.key(), "unknown field");
    AnimatorController c;
    c.file = file;
    if (data.contains("crossFade")) {
        c.crossFade = v.Number(data["crossFade"], "", "crossFade");
        if (c.crossFade < 0) v.Fail("", "crossFade", "must not be negative");
    }
    if (data.contains("parameters")) {
        const auto& params = data["parameters"];
        if (!params.is_object()) v.Fail("", "parameters", "expected an object of name: number");
        // The JSON library iterates an object in key order, so parameters, and states below, end
        // up sorted by name whatever their order in the file.
        for (auto it = params.begin(); it != params.end(); ++it)
            c.parameters.push_back({it.key(), v.Number(it.value(), "", "parameters." + it.key())});
    }
    if (!data.contains("states")) v.Fail("", "states", "missing required field");
    const auto& states = data["states"];
    if (!states.is_object() || states.empty())
        v.Fail("", "states", "expected an object with at least one state");
    static const char* const kStateFields[] = {"clip", "speed", "loop", "speedParameter", "events"};
    for (auto it = states.begin(); it != states.end(); ++it) {
        const std::string& name = it.key();
        const auto& s = it.value();
        if (!s.is_object()) v.Fail(name, "states", "a state is an object");
        for (auto f = s.begin(); f != s.end(); ++f)
            if (std::find(std::begin(kStateFields), std::end(kStateFields), f.key()) ==
                std::end(kStateFields))
                v.Fail(name, f.key(), "unknown field");
        AnimatorStateDef state;
        state.name = name;
        // The type is tested before get, which would otherwise throw the JSON library's own
        // exception without the state and field.
        if (!s.contains("clip") || !s["clip"].is_string() || s["clip"].get<std::string>().empty())
            v.Fail(name, "clip", "missing required clip name");
        state.clip = s["clip"].get<std::string>();
        if (s.contains("speed")) state.speed = v.Number(s["speed"], name, "speed");
        if (s.contains("loop")) {
            if (!s["loop"].is_boolean()) v.Fail(name, "loop", "expected true or false");
            state.loop = s["loop"].get<bool>();
        }
        if (s.contains("speedParameter")) {
            if (!s["speedParameter"].is_string()) v.Fail(name, "speedParameter", "expected a parameter name");
            state.speedParameter = c.FindParameter(s["speedParameter"].get<std::string>());
            if (state.speedParameter < 0)
                v.Fail(name, "speedParameter",
                       "unknown parameter '" + s["speedParameter"].get<std::string>() +
                           "' (not in \"parameters\")");
        }
        if (s.contains("events")) {
            const auto& events = s["events"];
            if (!events.is_array()) v.Fail(name, "events", "expected a list");
            for (size_t i = 0; i < events.size(); ++i) {
                const std::string field = "events[" + std::to_string(i) + "]";
                const auto& e = events[i];
                if (!e.is_object()) v.Fail(name, field, "expected {\"time\": seconds, \"name\": text}");
                if (!e.contains("time")) v.Fail(name, field + ".time", "missing required field");
                if (!e.contains("name") || !e["name"].is_string() || e["name"].get<std::string>().empty())
                    v.Fail(name, field + ".name", "missing required event name");
                AnimationEventDef event{v.Number(e["time"], name, field + ".time"),
                                        e["name"].get<std::string>()};
                // Only the lower bound is checked: the clip is known here by name, not by length.
                if (event.time < 0) v.Fail(name, field + ".time", "must not be negative");
                state.events.push_back(std::move(event));
            }
            // Stable, so events at the same time keep their order in the file: A at 0.8, B at 0.2
            // and C at 0.8 become B, A, C.
            std::stable_sort(state.events.begin(), state.events.end(),
                             [](const auto& a, const auto& b) { return a.time < b.time; });
        }
        c.states.push_back(std::move(state));
    }
    // Index 0 exists because an empty states object was rejected above. With states "Run" and
    // "Idle" it is Idle, the first by name.
    c.defaultState = 0;
    if (data.contains("default")) {
        if (!data["default"].is_string()) v.Fail("", "default", "expected a state name");
        c.defaultState = c.FindState(data["default"].get<std::string>());
        if (c.defaultState < 0)
            v.Fail("", "default", "unknown state '" + data["default"].get<std::string>() + "'");
    }
    return c;
}

std::shared_ptr<const AnimatorController> AnimatorController::Load(const std::string& assetPath) {
    auto& cache = Cache();
    if (auto it = cache.find(assetPath); it != cache.end()) return it->second;
    nlohmann::json data;
    try {
        data = Json::Parse(Assets::ReadText(assetPath), assetPath);
    } catch (const std::exception& e) {
        // Read and parse errors are rethrown as ControllerError, the type FromJson itself throws.
        throw ControllerError(e.what());
    }
    auto controller = std::make_shared<const AnimatorController>(FromJson(data, assetPath));
    // Reached only after validation succeeded, so a broken file is not remembered and the next
    // Load reads it again.
    cache.emplace(assetPath, controller);
    return controller;
}

void AnimatorController::ClearCache() {
    // Drops the cache's references only; a controller somebody still holds lives on, and a later
    // Load of its path makes a new object.
    Cache().clear();
}

// Compares names exactly, case included, and gives -1 when there is no match, which FromJson turns
// into an error for "default".
int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

}  // namespace Engine::Anim

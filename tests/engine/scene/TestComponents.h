// Components used by the scene tests: they record their callbacks into a shared log.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SettingsReader.h"

namespace SceneTests {

// An inline function has one static shared by every source file that includes this, so components
// and tests see the same log. It is created on first use and returned by reference, so tests can
// clear it.
inline std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// The tag is put in front of each entry to tell recorders apart. It stays "?" until scene data or
// a test sets it, and scene data is read before Awake.
class Recorder : public Engine::Component {
public:
    std::string tag = "?";
    void Read(Engine::SettingsReader& r) override { r.Optional("tag", tag); }
    void Awake() override { Calls().push_back(tag + ".Awake"); }
    void OnEnable() override { Calls().push_back(tag + ".OnEnable"); }
    void Start() override { Calls().push_back(tag + ".Start"); }
    void Update() override { Calls().push_back(tag + ".Update"); }
    void LateUpdate() override { Calls().push_back(tag + ".LateUpdate"); }
    void OnDisable() override { Calls().push_back(tag + ".OnDisable"); }
    void OnDestroy() override { Calls().push_back(tag + ".OnDestroy"); }
};

// Throws on each update, to check that one failing component does not stop the others.
class Thrower : public Engine::Component {
public:
    void Update() override { throw std::runtime_error("boom"); }
};

class Settings : public Engine::Component {
public:
    int count = 0;
    float speed = 1;
    std::string label;
    Engine::Vector3 offset{0};
    Engine::Color tint;
    // Plain pointers into the scene, filled from "#id" strings; this component does not own them.
    Engine::GameObject* target = nullptr;
    Recorder* recorder = nullptr;
    std::vector<int> list;
    // Only count is required, and leaving it out is a load error. An absent optional key leaves
    // the default above in place.
    void Read(Engine::SettingsReader& r) override {
        r.Field("count", count);
        r.Optional("speed", speed);
        r.Optional("label", label);
        r.Optional("offset", offset);
        r.Optional("tint", tint);
        r.Optional("target", target);
        r.Optional("recorder", recorder);
        r.Optional("list", list);
    }
};

}  // namespace SceneTests

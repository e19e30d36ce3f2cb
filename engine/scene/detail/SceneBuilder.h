// Assembles game objects from scene and template data without running any callbacks; the caller
// activates the result once everything has been read. Internal to the scene module.
#pragma once

#include <nlohmann/json.hpp>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"

namespace Engine {

class SceneManager;
class Template;

class SceneBuilder {
    struct Scope;

public:
    SceneBuilder(SceneManager& manager, Scene& target);

    /// Creates the objects of a list of object entries under `parent` (null: scene roots).
    void BuildList(const nlohmann::json& list, Transform* parent, const std::string& file);
    /// Creates a copy of a template's tree; `instance` (may be null) is the entry that placed it.
    GameObject& BuildTemplate(const Template& t, const nlohmann::json* instance, Transform* parent,
                              const std::string& instanceFile, Scope* placingScope = nullptr);
    /// Reads every created component's settings (references resolve now), then tells each that it is
    /// loaded (Component::OnLoaded). Throws SceneDataError.
    void ReadSettings();
    /// Lets the created objects receive callbacks from now on.
    void MarkBuilt();
    const std::vector<GameObject*>& Created() const { return _created; }

private:
    struct Scope {
        std::map<std::string, GameObject*> ids;
        Scope* parent = nullptr;
    };
    struct PendingRead {
        Component* component;
        GameObject* object;
        const nlohmann::json* data;
        Scope* scope;
        std::string file;
    };

    GameObject& BuildObject(const nlohmann::json& entry, Transform* parent, Scope& scope,
                            const std::string& file);
    void ApplyPlacement(GameObject& go, const nlohmann::json& entry, const std::string& file);
    void AddComponents(GameObject& go, const nlohmann::json& list, Scope& scope, const std::string& file,
                       bool mergeWithExisting);
    void RegisterId(const nlohmann::json& entry, GameObject& go, Scope& scope, const std::string& file);
    [[noreturn]] void Fail(const std::string& file, const std::string& object, const std::string& what) const;

    SceneManager& _manager;
    Scene& _target;
    std::deque<Scope> _scopes;
    std::deque<nlohmann::json> _mergedData;  // component data of templates with instance overrides
    std::vector<PendingRead> _reads;
    std::vector<GameObject*> _created;
    int _depth = 0;        // templates inside templates
    int _objectDepth = 0;  // objects inside objects, across templates
};

}  // namespace Engine

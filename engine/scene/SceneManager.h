// Loads, activates and unloads scenes, instantiates templates and runs the component lifecycle.
// Scene files are assets/scenes/<name>.json, templates assets/templates/<name>.json.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/rx/Signal.h"
#include "engine/scene/AsyncOperation.h"
#include "engine/scene/Scene.h"

namespace Engine {

enum class LoadSceneMode { Single, Additive };

/// A parsed template (a reusable object tree); cheap to copy, shared.
class Template {
public:
    Template() = default;
    const std::string& Name() const { return _name; }
    bool IsValid() const { return _data != nullptr; }
    const nlohmann::json& Data() const { return *_data; }

private:
    friend class SceneManager;
    std::string _name;
    std::string _file;
    std::shared_ptr<const nlohmann::json> _data;
};

class SceneManager {
public:
    SceneManager();
    ~SceneManager();
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;
    /// The manager of this process (the most recently constructed one that is alive).
    static SceneManager& Instance();
    static bool HasInstance();

    /// Builds the scene at the end of this frame (single mode replaces every loaded scene except the
    /// objects that survive scene loads). A prepared load of the same scene and mode is used: what
    /// it has read and built so far is kept, and the end of this frame only finishes and activates it.
    void LoadScene(const std::string& name, LoadSceneMode mode);
    /// Reads, parses and builds the scene over the next frames (a step a frame), and holds it until a
    /// LoadScene of it activates it, so that the frame of a scene change does little more than swap
    /// scenes. Until then it is only built: no Awake, nothing in the scene list. A held load keeps the
    /// loads asked for after it waiting: cancel one that will not be used.
    std::shared_ptr<AsyncOperation> PrepareScene(const std::string& name, LoadSceneMode mode);
    /// Drops a load that is not activated yet (its operation completes with an error).
    void CancelLoad(const std::shared_ptr<AsyncOperation>& op);
    /// Loads over several frames; activation waits for AllowSceneActivation, then happens at the end
    /// of a frame. A missing or malformed file completes the operation with an error.
    std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name, LoadSceneMode mode);
    /// Removes the scene and its objects at the end of this frame.
    std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);

    /// An empty scene, loaded now (tests and generated content).
    Scene& CreateScene(const std::string& name);
    /// Builds a scene from data now, bypassing the file system (tests). Throws SceneDataError.
    Scene& LoadSceneFromData(const std::string& name, const nlohmann::json& data, const std::string& file,
                             LoadSceneMode mode = LoadSceneMode::Additive);

    /// Loaded scenes in load order, without the scene of survivors.
    std::vector<Scene*> LoadedScenes() const;
    /// Calls `visit(Scene&)` for each of them without making the list (for what looks every
    /// frame); the visits must not load or unload scenes.
    template <typename Visit>
    void ForEachLoadedScene(Visit&& visit) const {
        for (const auto& scene : _scenes) visit(*scene);
    }
    Scene* GetSceneByName(const std::string& name) const;
    /// Where new objects go: the last scene loaded, or the survivors' scene when none is loaded.
    Scene& ActiveScene();
    void SetActiveScene(Scene& scene);
    Scene& DontDestroyOnLoadScene() { return *_persistent; }

    /// Reads (once) and returns a template by name. Throws SceneDataError when missing or malformed.
    Template LoadTemplate(const std::string& name);
    /// A copy of the template's object tree at a position and rotation, under `parent` or in the
    /// active scene. Its components get Awake/OnEnable now.
    GameObject& Instantiate(const Template& t, Vector3 position, Quaternion rotation = {1, 0, 0, 0},
                            Transform* parent = nullptr);
    GameObject& Instantiate(const std::string& templateName, Vector3 position,
                            Quaternion rotation = {1, 0, 0, 0}, Transform* parent = nullptr);

    // Frame phases (called by the frame loop, in this order).
    void RunFixedUpdate();
    void RunStart();
    void RunUpdate();
    void RunLateUpdate();
    /// Deferred destruction, async progress and scene activation.
    void EndOfFrame();

    /// After a scene's objects and settings exist, before any Awake: dependency containers, entity
    /// conversion. Also raised for instantiated templates (with the new root) via OnObjectsBuilt.
    Signal<Scene&> OnSceneBuilt;
    Signal<GameObject&> OnTemplateBuilt;
    /// After a scene has been activated (its objects have run Awake and OnEnable).
    Signal<Scene&> OnSceneLoaded;
    /// Before a scene's objects are destroyed.
    Signal<Scene&> OnSceneUnloading;
    Signal<const std::string&> OnSceneUnloaded;
    /// The first fatal load error (a missing or malformed scene), or empty.
    const std::string& FatalError() const { return _fatalError; }
    /// Records a fatal data error found after the files were read (a level that cannot be built,
    /// containers that cannot be wired) and logs it; the first one is kept.
    void ReportFatalError(const std::string& message);

    /// Destroys every object of every scene now (shutdown).
    void UnloadAll();

private:
    friend class Lifecycle;
    friend class GameObject;
    friend void Destroy(GameObject&);
    friend void Destroy(Component&);
    friend void DontDestroyOnLoad(GameObject&);
    struct PendingLoad;
    void QueueStart(Component& c) { _pendingStart.emplace_back(&c); }
    std::vector<WeakRef<Component>> _pendingStart, _starting;
    std::vector<WeakRef<GameObject>> _destroyObjects;
    std::vector<WeakRef<Component>> _destroyComponents;
    // Reused per phase (no allocation once warm): the objects and the components to call, in order.
    std::vector<GameObject*> _scratchObjects, _scratchStack;
    std::vector<Component*> _scratch;
    // The children of the objects that Lifecycle's tree walks are in, as they were when each walk
    // reached them (a callback may reparent or destroy them): one stack for the nested walks.
    std::vector<Transform*> _walkChildren;
    template <typename F>
    void ForEachStartedComponent(const char* callback, F&& f);
    void AdvanceLoads();
    void Activate(PendingLoad& load);
    void UnloadNow(Scene& scene);
    void FlushDestroyed();
    std::unique_ptr<Scene> Build(const std::string& name, const nlohmann::json& data,
                                 const std::string& file);

    std::unique_ptr<Scene> _persistent;
    std::vector<std::unique_ptr<Scene>> _scenes;
    Scene* _active = nullptr;
    std::vector<std::unique_ptr<PendingLoad>> _loads;
    std::vector<std::pair<std::string, std::shared_ptr<AsyncOperation>>> _unloads;
    std::map<std::string, Template> _templates;
    std::string _fatalError;
    SceneManager* _previousInstance = nullptr;
};

}  // namespace Engine

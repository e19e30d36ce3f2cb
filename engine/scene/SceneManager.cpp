/*
 * Takes scenes from a request through reading, parsing and building to activation, and drives
 * component callbacks and deferred destruction frame by frame. Load, unload and destroy requests
 * wait in queues that EndOfFrame works through in a fixed order: destroyed things, loads, unloads,
 * then what those steps destroyed. A built scene stays outside the loaded list until Activate
 * moves it in, so a failed build leaves the running scenes alone. Callbacks may queue more work
 * while a queue is being handled, so lists are moved aside or entries taken out before callbacks
 * run.
 */
#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Assets.h"
#include "engine/core/HeapPolicy.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/scene/Lifecycle.h"
#include "engine/scene/SceneDataError.h"
#include "engine/scene/detail/SceneBuilder.h"

namespace Engine {

using nlohmann::json;

namespace {
// Managers form a chain through _previousInstance: a new one takes this slot and hands it back
// when destroyed, so nested managers must be destroyed in reverse order of construction.
SceneManager* g_instance = nullptr;
const char* ModeName(LoadSceneMode m) {
    return m == LoadSceneMode::Single ? "single" : "additive";
}
}  // namespace

// One queued load, kept on the heap so that references to it stay valid when _loads grows.
struct SceneManager::PendingLoad {
    std::string name;
    LoadSceneMode mode;
    std::shared_ptr<AsyncOperation> op;
    bool immediate = false;
    bool prepared = false;  // held for a LoadScene of it
    // Stage 4 marks a failed load, whose error text is in op.
    int stage = 0;          // 0 read, 1 parse, 2 build, 3 wait for activation
    std::string file;
    std::string text;
    json data;
    std::unique_ptr<Scene> scene;
};

SceneManager::SceneManager() : _persistent(std::make_unique<Scene>("DontDestroyOnLoad", *this)) {
    _previousInstance = g_instance;
    g_instance = this;
}

SceneManager::~SceneManager() {
    // Unloading comes first, so callbacks run by the teardown still find this manager through
    // Instance().
    UnloadAll();
    g_instance = _previousInstance;
}

SceneManager& SceneManager::Instance() {
    if (!g_instance) throw std::logic_error("no SceneManager exists");
    return *g_instance;
}

bool SceneManager::HasInstance() {
    return g_instance != nullptr;
}

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    // Name and mode must both match; a scene prepared as additive is not used for a single load.
    // Clearing `prepared` keeps a second LoadScene from claiming the same entry.
    for (auto& load : _loads)
        if (load->prepared && load->name == name && load->mode == mode) {
            load->prepared = false;
            load->immediate = true;
            load->op->AllowSceneActivation = true;
            Trace::Emit("scene_load_requested", {{"scene", name}, {"mode", ModeName(mode)}});
            return;
        }
    auto op = LoadSceneAsync(name, mode);
    // LoadSceneAsync has just appended its entry, so back() is that load. `immediate` makes
    // AdvanceLoads run all its stages in one call and activate it without asking
    // AllowSceneActivation.
    _loads.back()->immediate = true;
}

std::shared_ptr<AsyncOperation> SceneManager::PrepareScene(const std::string& name, LoadSceneMode mode) {
    auto load = std::make_unique<PendingLoad>();
    load->name = name;
    load->mode = mode;
    load->prepared = true;
    load->file = "scenes/" + name + ".json";
    load->op = std::make_shared<AsyncOperation>();
    load->op->_sceneName = name;
    // This holds the load at stage 3; the earlier stages advance as for any other queued load.
    load->op->AllowSceneActivation = false;
    auto op = load->op;
    _loads.push_back(std::move(load));
    Trace::Emit("scene_load_prepared", {{"scene", name}, {"mode", ModeName(mode)}});
    return op;
}

void SceneManager::CancelLoad(const std::shared_ptr<AsyncOperation>& op) {
    auto it = std::find_if(_loads.begin(), _loads.end(), [&](auto& l) { return l->op == op; });
    if (it == _loads.end()) return;
    // The entry leaves the queue before Complete runs, so anything reacting to the completion sees
    // a queue without it. A scene already built is freed with the entry; it was never activated,
    // so no unload signals are raised.
    std::unique_ptr<PendingLoad> cancelled = std::move(*it);
    _loads.erase(it);
    cancelled->op->_error = "cancelled";
    cancelled->op->Complete();
}

// Only queues the request. The file is first touched by AdvanceLoads, so a missing one shows up as
// an error on the operation and not as an exception here.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    auto load = std::make_unique<PendingLoad>();
    load->name = name;
    load->mode = mode;
    load->file = "scenes/" + name + ".json";
    load->op = std::make_shared<AsyncOperation>();
    load->op->_sceneName = name;
    auto op = load->op;
    _loads.push_back(std::move(load));
    Trace::Emit("scene_load_requested", {{"scene", name}, {"mode", ModeName(mode)}});
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
    auto op = std::make_shared<AsyncOperation>();
    op->_sceneName = name;
    // The name is looked up in EndOfFrame after loads have advanced, so a scene activated in that
    // same call can already be found.
    _unloads.emplace_back(name, op);
    return op;
}

Scene& SceneManager::CreateScene(const std::string& name) {
    _scenes.push_back(std::make_unique<Scene>(name, *this));
    Scene& s = *_scenes.back();
    // The new scene becomes active only when none is; no load signals are raised for it.
    if (!_active) _active = &s;
    return s;
}

Scene& SceneManager::LoadSceneFromData(const std::string& name, const json& data, const std::string& file,
                                       LoadSceneMode mode) {
    PendingLoad load;
    load.name = name;
    load.mode = mode;
    load.file = file;
    load.op = std::make_shared<AsyncOperation>();
    // Build may throw, and does so before Activate unloads anything, so bad data leaves the loaded
    // scenes as they were.
    load.scene = Build(name, data, file);
    // Activate moves load.scene away, so the pointer is taken beforehand.
    Scene* s = load.scene.get();
    Activate(load);
    return *s;
}

std::vector<Scene*> SceneManager::LoadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : _scenes) out.push_back(s.get());
    return out;
}

Scene* SceneManager::GetSceneByName(const std::string& name) const {
    for (auto& s : _scenes)
        if (s->Name() == name) return s.get();
    return nullptr;
}

Scene& SceneManager::ActiveScene() {
    return _active ? *_active : *_persistent;
}
void SceneManager::SetActiveScene(Scene& scene) {
    _active = &scene;
}

Template SceneManager::LoadTemplate(const std::string& name) {
    // Only successful loads are cached; after a failure the next call reads the file again.
    if (auto it = _templates.find(name); it != _templates.end()) return it->second;
    const std::string file = "templates/" + name + ".json";
    std::string text;
    try {
        text = Assets::ReadText(file);
    } catch (const std::exception& e) {
        throw SceneDataError("template '" + name + "': " + e.what());
    }
    json data = ParseDataText(text, file);
    Template t;
    t._name = name;
    t._file = file;
    t._data = std::make_shared<const json>(std::move(data));
    _templates[name] = t;
    return t;
}

GameObject& SceneManager::Instantiate(const std::string& templateName, Vector3 position, Quaternion rotation,
                                      Transform* parent) {
    return Instantiate(LoadTemplate(templateName), position, rotation, parent);
}

GameObject& SceneManager::Instantiate(const Template& t, Vector3 position, Quaternion rotation,
                                      Transform* parent) {
    if (!t.IsValid()) throw std::invalid_argument("Instantiate: empty template");
    // The tree is built in a temporary scene. If building or reading settings throws, the
    // half-made objects go away with it and the target scene has not been touched.
    Scene staging("(instantiating " + t.Name() + ")", *this);
    SceneBuilder builder(*this, staging);
    GameObject& root = builder.BuildTemplate(t, nullptr, nullptr, t._file);
    builder.ReadSettings();

    Scene& target = parent ? parent->gameObject().GetScene() : ActiveScene();
    target.Adopt(root);
    if (parent) root.transform().SetParent(parent, false);
    // The pose is set after parenting and after the settings are read, so the arguments replace
    // the position and rotation given by the template.
    root.transform().SetPosition(position);
    root.transform().SetRotation(rotation);
    // Objects count as built before the signal, and the signal comes before activation, so
    // listeners can prepare the tree before its components wake.
    builder.MarkBuilt();
    OnTemplateBuilt.Raise(root);
    Lifecycle::ActivateTree(root);
    return root;
}

std::unique_ptr<Scene> SceneManager::Build(const std::string& name, const json& data,
                                           const std::string& file) {
    // Data from LoadSceneFromData need not have passed through ParseDataText, so nesting is
    // checked here as well.
    CheckDataNesting(data, file);
    if (!data.is_object() || !data.contains("objects"))
        throw SceneDataError(DescribeDataLocation(file, "", "", "") + ": a scene needs an \"objects\" list");
    for (auto& [key, v] : data.items())
        if (key != "scene" && key != "objects")
            throw SceneDataError(DescribeDataLocation(file, "", "", "") + ": unknown key \"" + key + "\"");
    // The "scene" key is optional, but when present it must equal the requested name: a file
    // loaded as "Main" that says "Menu" is rejected.
    if (data.contains("scene") && (!data["scene"].is_string() || data["scene"].get<std::string>() != name))
        throw SceneDataError(DescribeDataLocation(file, "", "", "scene") + ": names another scene than '" +
                             name + "'");
    auto scene = std::make_unique<Scene>(name, *this);
    SceneBuilder builder(*this, *scene);
    builder.BuildList(data["objects"], nullptr, file);
    builder.ReadSettings();
    return scene;
}

void SceneManager::Activate(PendingLoad& load) {
    if (load.mode == LoadSceneMode::Single) {
        while (!_scenes.empty()) UnloadNow(*_scenes.front());
    }
    _scenes.push_back(std::move(load.scene));
    Scene& scene = *_scenes.back();
    // An additive load keeps the current active scene. The choice is made before the signals, so
    // objects that listeners create in the active scene go to the right place.
    if (load.mode == LoadSceneMode::Single || !_active) _active = &scene;
    // The whole scene is marked before any callback runs; ForEachStartedComponent skips objects
    // without this flag.
    for (GameObject* go : scene.AllObjects()) go->_built = true;
    OnSceneBuilt.Raise(scene);
    // RootObjects returns a copy, so callbacks may add or remove roots during the walk.
    for (GameObject* root : scene.RootObjects()) Lifecycle::ActivateTree(*root);
    Trace::Emit("scene_loaded", {{"scene", scene.Name()}});
    OnSceneLoaded.Raise(scene);
    load.op->Complete();
    // What building the scene freed lies between what it keeps: given back, not kept resident.
    HeapPolicy::GiveBackFreePages();
}

// `scene` must be one of _scenes. Objects are torn down while the scene is still listed, and
// OnSceneUnloaded comes after it is freed, so its listeners get only the name.
void SceneManager::UnloadNow(Scene& scene) {
    OnSceneUnloading.Raise(scene);
    for (GameObject* root : scene.RootObjects()) Lifecycle::TearDownTree(*root);
    // Copied because the scene that owns the name is gone before the last two uses.
    std::string name = scene.Name();
    auto it = std::find_if(_scenes.begin(), _scenes.end(), [&](auto& s) { return s.get() == &scene; });
    std::unique_ptr<Scene> owned = std::move(*it);
    _scenes.erase(it);
    // The most recently loaded remaining scene takes over; with none left, null makes ActiveScene
    // fall back to the survivors' scene.
    if (_active == owned.get()) _active = _scenes.empty() ? nullptr : _scenes.back().get();
    owned.reset();
    Trace::Emit("scene_unloaded", {{"scene", name}});
    OnSceneUnloaded.Raise(name);
}

void SceneManager::AdvanceLoads() {
    for (size_t i = 0; i < _loads.size(); ++i) {
        PendingLoad& load = *_loads[i];
        try {
            // A normal load does one stage per call: read in the first frame, parse in the second,
            // build in the third, where it may also be activated below. An immediate load runs its
            // remaining stages here.
            do {
                switch (load.stage) {
                    case 0:
                        load.text = Assets::ReadText(load.file);
                        load.op->_progress = 0.3f;
                        break;
                    case 1:
                        load.data = ParseDataText(load.text, load.file);
                        load.text.clear();
                        load.op->_progress = 0.6f;
                        break;
                    case 2:
                        load.scene = Build(load.name, load.data, load.file);
                        load.op->_progress = 0.9f;
                        break;
                    default:
                        break;
                }
                if (load.stage < 3) ++load.stage;
            } while (load.immediate && load.stage < 3);
        } catch (const std::exception& e) {
            load.op->_error = e.what();
            load.stage = 4;
        }
    }
    // Activation in request order; a later load waits for the earlier ones.
    while (!_loads.empty()) {
        PendingLoad& load = *_loads.front();
        if (load.stage == 4) {
            std::unique_ptr<PendingLoad> failed = std::move(_loads.front());
            _loads.erase(_loads.begin());
            ReportFatalError("cannot load scene '" + failed->name + "': " + failed->op->_error);
            failed->op->Complete();
            continue;
        }
        if (load.stage < 3 || !(load.immediate || load.op->AllowSceneActivation)) break;
        // Taken out before Activate, whose callbacks may queue loads and so reallocate _loads. A
        // load they newly request is at stage 0 and stops this loop until the next frame.
        std::unique_ptr<PendingLoad> ready = std::move(_loads.front());
        _loads.erase(_loads.begin());
        Activate(*ready);
    }
}

void SceneManager::ReportFatalError(const std::string& message) {
    if (_fatalError.empty()) _fatalError = message;
    Log::Error(message);
}

void SceneManager::FlushDestroyed() {
    // Teardown callbacks may destroy more, which lands in the emptied member lists and is handled
    // in the next round. After 16 rounds the rest waits for the next call, so endless chains
    // cannot hang the frame.
    for (int guard = 0; guard < 16 && (!_destroyComponents.empty() || !_destroyObjects.empty()); ++guard) {
        auto components = std::move(_destroyComponents);
        _destroyComponents.clear();
        for (auto& w : components) {
            Component* c = w.Get();
            if (!c) continue;
            Lifecycle::TearDown(*c);
            auto& list = c->gameObject()._components;
            std::erase_if(list, [&](auto& p) { return p.get() == c; });
        }
        auto objects = std::move(_destroyObjects);
        _destroyObjects.clear();
        for (auto& w : objects) {
            GameObject* go = w.Get();
            if (!go) continue;
            Lifecycle::TearDownTree(*go);
            // The teardown callbacks may have removed the object themselves, so the weak reference
            // is asked again before the object is used.
            if (!w.Get()) continue;
            Scene& scene = go->GetScene();
            go->transform().DetachFromParent();
            // Leaves first, so no object outlives a child that points at it.
            std::vector<GameObject*> order;
            // Parents enter `order` before their children, and the loop below runs it backwards.
            // For A with children B and C, and D under C, the order is A, C, D, B, so B, D, C, A
            // are freed.
            std::vector<GameObject*> stack{go};
            while (!stack.empty()) {
                GameObject* g = stack.back();
                stack.pop_back();
                order.push_back(g);
                for (Transform* t : g->transform().Children()) stack.push_back(&t->gameObject());
            }
            for (auto it = order.rbegin(); it != order.rend(); ++it) {
                (*it)->transform()._children.clear();
                (*it)->transform()._parent = nullptr;
                scene.Release(**it).reset();
            }
        }
    }
}

void SceneManager::EndOfFrame() {
    FlushDestroyed();
    AdvanceLoads();
    // Unload requests made by callbacks during this loop go into the fresh list and wait for the
    // next frame.
    auto unloads = std::move(_unloads);
    _unloads.clear();
    for (auto& [name, op] : unloads) {
        if (Scene* s = GetSceneByName(name)) {
            UnloadNow(*s);
        } else {
            op->_error = "no loaded scene named '" + name + "'";
            Log::Warning("cannot unload scene '" + name + "': it is not loaded");
        }
        op->Complete();
    }
    // Activation and unloading run callbacks that may destroy things; this removes them in the
    // same frame.
    FlushDestroyed();
}

void SceneManager::UnloadAll() {
    while (!_scenes.empty()) UnloadNow(*_scenes.back());
    if (_persistent) {
        for (GameObject* root : _persistent->RootObjects()) Lifecycle::TearDownTree(*root);
        _persistent = std::make_unique<Scene>("DontDestroyOnLoad", *this);
    }
    // The queues are cleared last because the teardown callbacks above may have added to them.
    // Loads still waiting are dropped without completing their operations.
    _loads.clear();
    _destroyObjects.clear();
    _destroyComponents.clear();
    _pendingStart.clear();
}

// Survivors come first, then scenes in load order. The scratch lists are shared and hold raw
// pointers, so a callback must not run another phase or free objects directly; destruction has to
// go through the deferred queues.
template <typename F>
void SceneManager::ForEachStartedComponent(const char* callback, F&& f) {
    // The list is taken first: callbacks may add objects and components, which join next frame.
    _scratchObjects.clear();
    _persistent->CollectObjects(_scratchObjects, _scratchStack);
    for (auto& s : _scenes) s->CollectObjects(_scratchObjects, _scratchStack);
    _scratch.clear();
    for (GameObject* go : _scratchObjects) {
        if (!go->_built || go->_destroyRequested || !go->ActiveInHierarchy()) continue;
        for (auto& c : go->_components) _scratch.push_back(c.get());
    }
    for (Component* c : _scratch) {
        // Checked again right before the call, since an earlier callback in this phase may have
        // disabled the component.
        if (!c->_started || !c->IsActiveAndEnabled()) continue;
        Lifecycle::Invoke(*c, callback, [&] { f(*c); });
    }
}

void SceneManager::RunFixedUpdate() {
    ForEachStartedComponent("FixedUpdate", [](Component& c) { c.FixedUpdate(); });
}

void SceneManager::RunStart() {
    // The queue and the list being started trade places, so both keep their memory; what the
    // Start calls queue is started in the next round.
    for (int guard = 0; guard < 64 && !_pendingStart.empty(); ++guard) {
        _starting.swap(_pendingStart);
        for (auto& w : _starting) {
            Component* c = w.Get();
            // A component that is inactive at its turn drops out of the queue unstarted and must
            // be queued again to get its Start.
            if (!c || c->_started || !c->IsActiveAndEnabled()) continue;
            // Set before the call, so a duplicate queue entry cannot start the component twice.
            c->_started = true;
            Lifecycle::Invoke(*c, "Start", [&] { c->Start(); });
        }
        _starting.clear();
    }
}

void SceneManager::RunUpdate() {
    ForEachStartedComponent("Update", [](Component& c) { c.Update(); });
}

void SceneManager::RunLateUpdate() {
    ForEachStartedComponent("LateUpdate", [](Component& c) { c.LateUpdate(); });
}

}  // namespace Engine

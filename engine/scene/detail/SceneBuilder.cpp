/*
 * Turns scene and template JSON into game objects in separate passes. Building creates the
 * objects, records their ids in scopes and queues one read per component; ReadSettings works
 * through that queue once every id is known, so an entry may refer to an object listed after it.
 * The caller runs BuildList or BuildTemplate first, then ReadSettings, then MarkBuilt. Queued
 * reads point into the JSON they came from, which has to stay alive until ReadSettings returns.
 * Wrong data ends the build with a SceneDataError.
 */
#include "engine/scene/detail/SceneBuilder.h"

#include <set>

#include "engine/core/Json.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneDataError.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SettingsReader.h"

namespace Engine {

using nlohmann::json;

namespace {
// Used for plain entries and for entries that place a template. A key handled in BuildObject or
// BuildTemplate must be listed here too, or it is refused as unknown.
const std::set<std::string> kObjectKeys = {"id",       "name",  "active",     "layer",    "position",
                                           "rotation", "scale", "components", "children", "template"};
// Sixteen templates inside one another still build and the seventeenth fails, which is how a
// template that places itself is stopped.
constexpr int kMaxTemplateDepth = 16;
// Objects are built recursively, so their nesting (children, and children of placed templates)
// is bounded to keep the stack safe.
constexpr int kMaxObjectDepth = 128;

// Counts one level down for the scope of a call.
struct DepthStep {
    explicit DepthStep(int& depth) : depth(depth) { ++depth; }
    // Runs when an exception leaves the scope as well, so the counter is right again after a
    // failed build.
    ~DepthStep() { --depth; }
    int& depth;
};

// Used in error messages before the entry has been checked, hence the type tests. Without a name
// the template's name stands in, and the empty result makes BuildObject fall back to "GameObject".
std::string NameOf(const json& entry) {
    if (entry.is_object() && entry.contains("name") && entry["name"].is_string())
        return entry["name"].get<std::string>();
    if (entry.is_object() && entry.contains("template") && entry["template"].is_string())
        return entry["template"].get<std::string>();
    return "";
}

// Three numbers a float holds each (a larger one would place the object at infinity).
Vector3 ReadVec3(const json& v, bool& ok) {
    Vector3 out(0);
    // The size is tested before the elements are touched. A list that fails halfway gives the zero
    // vector, not the numbers read so far.
    ok = v.is_array() && v.size() == 3 && Json::FloatOf(v[0], out.x) && Json::FloatOf(v[1], out.y) &&
         Json::FloatOf(v[2], out.z);
    return ok ? out : Vector3(0);
}
}  // namespace

SceneBuilder::SceneBuilder(SceneManager& manager, Scene& target) : _manager(manager), _target(target) {
    // The outermost scope, used by BuildList and by templates placed without a scope of their own.
    // Scopes live in a deque because queued reads and inner scopes keep pointers to them while
    // more are appended.
    _scopes.emplace_back();
}

void SceneBuilder::Fail(const std::string& file, const std::string& object, const std::string& what) const {
    throw SceneDataError(DescribeDataLocation(file, object, "", "") + ": " + what);
}

void SceneBuilder::BuildList(const json& list, Transform* parent, const std::string& file) {
    if (!list.is_array()) Fail(file, parent ? parent->gameObject().Name() : "", "\"objects\" must be a list");
    // Every list built by one builder shares the front scope, so ids must be unique across those
    // lists, and references may cross between them.
    for (const json& entry : list) BuildObject(entry, parent, _scopes.front(), file);
}

void SceneBuilder::RegisterId(const json& entry, GameObject& go, Scope& scope, const std::string& file) {
    if (!entry.contains("id")) return;
    if (!entry["id"].is_string() || entry["id"].get<std::string>().empty())
        Fail(file, go.Name(), "\"id\" must be a non-empty text");
    std::string id = entry["id"].get<std::string>();
    // emplace keeps an existing entry, so a second use of an id in the same scope is detected
    // instead of replacing the first. The same id in another scope is allowed.
    if (!scope.ids.emplace(id, &go).second) Fail(file, go.Name(), "duplicate id '" + id + "'");
}

// Keys that are absent leave the object as it is. A template's root passes through here twice,
// first with its own entry and then with the placing one: a root at [0,1,0] with scale [2,2,2],
// placed with only "position" [5,0,0], ends at (5,0,0) and keeps its scale.
void SceneBuilder::ApplyPlacement(GameObject& go, const json& entry, const std::string& file) {
    bool ok = true;
    if (entry.contains("position")) {
        go.transform().SetLocalPosition(ReadVec3(entry["position"], ok));
        if (!ok) Fail(file, go.Name(), "\"position\" must be a list of 3 numbers");
    }
    if (entry.contains("rotation")) {
        go.transform().SetLocalRotation(Math::Euler(ReadVec3(entry["rotation"], ok)));
        if (!ok) Fail(file, go.Name(), "\"rotation\" must be a list of 3 numbers (Euler angles in degrees)");
    }
    if (entry.contains("scale")) {
        go.transform().SetLocalScale(ReadVec3(entry["scale"], ok));
        if (!ok) Fail(file, go.Name(), "\"scale\" must be a list of 3 numbers");
    }
    if (entry.contains("active")) {
        if (!entry["active"].is_boolean()) Fail(file, go.Name(), "\"active\" must be true or false");
        // Sets the field directly, since no callbacks may run while objects are being built.
        go._activeSelf = entry["active"].get<bool>();
    }
    if (entry.contains("layer")) {
        const json& l = entry["layer"];
        // The type is tested first because get<int>() would cut 2.5 down to 2 and throws a plain
        // json error on text.
        if (!l.is_number_integer() || l.get<int>() < 0 || l.get<int>() > 31)
            Fail(file, go.Name(), "\"layer\" must be a whole number from 0 to 31");
        go.SetLayer(l.get<int>());
    }
}

void SceneBuilder::AddComponents(GameObject& go, const json& list, Scope& scope, const std::string& file,
                                 bool mergeWithExisting) {
    if (!list.is_array()) Fail(file, go.Name(), "\"components\" must be a list");
    // Lets several components of one type be overridden in turn: with two of a type on the
    // template root, the first entry of that type changes the first, the second entry the second,
    // and a third adds a new component.
    std::set<Component*> merged;
    for (const json& c : list) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
            Fail(file, go.Name(), "every component needs a \"type\"");
        std::string type = c["type"].get<std::string>();
        // Checked here because ReadSettings only marks "enabled" as known and never looks at its
        // value.
        if (c.contains("enabled") && !c["enabled"].is_boolean())
            throw SceneDataError(DescribeDataLocation(file, go.Name(), type, "enabled") +
                                 ": expected true or false");
        if (mergeWithExisting) {
            // An instance entry whose type the template root already has overrides that component's fields.
            PendingRead* target = nullptr;
            for (auto& r : _reads)
                if (r.object == &go && r.component->TypeName() == type && !merged.count(r.component)) {
                    target = &r;
                    break;
                }
            if (target) {
                // Works on a copy, as the template's own data must stay unchanged for its other
                // placements. Fields are replaced whole: {"speed": 1, "size": 2} overridden by
                // {"speed": 5} gives speed 5 and size 2, while a nested list or object is not
                // merged inside.
                json data = *target->data;
                for (auto& [k, v] : c.items()) data[k] = v;
                _mergedData.push_back(std::move(data));
                // The deque keeps this address valid as more merged data is added. If an outer
                // template overrides the component again, it starts from this merged copy.
                target->data = &_mergedData.back();
                // The component keeps the template's scope, whose parent is the placing file's.
                target->file = file;
                merged.insert(target->component);
                if (c.contains("enabled")) target->component->_enabled = c["enabled"].get<bool>();
                continue;
            }
        }
        std::unique_ptr<Component> comp = ComponentRegistry::Instance().Create(type);
        if (!comp)
            throw SceneDataError(DescribeDataLocation(file, go.Name(), type, "") +
                                 ": unknown component type");
        if (c.contains("enabled")) comp->_enabled = c["enabled"].get<bool>();
        Component* raw = go.AddComponent(std::move(comp));
        // Only queued: the objects its references name may not exist yet.
        _reads.push_back({raw, &go, &c, &scope, file});
    }
}

GameObject& SceneBuilder::BuildObject(const json& entry, Transform* parent, Scope& scope,
                                      const std::string& file) {
    if (!entry.is_object()) Fail(file, "", "every object entry must be a JSON object");
    // Counted before the test, so the current object is included in the depth.
    DepthStep step(_objectDepth);
    if (_objectDepth > kMaxObjectDepth)
        Fail(file, NameOf(entry),
             "objects nest deeper than " + std::to_string(kMaxObjectDepth) +
                 " levels (children and templates)");
    for (auto& [key, v] : entry.items())
        if (!kObjectKeys.count(key)) Fail(file, NameOf(entry), "unknown key \"" + key + "\"");
    if (entry.contains("name") && !entry["name"].is_string()) Fail(file, "", "\"name\" must be a text");

    if (entry.contains("template")) {
        if (!entry["template"].is_string()) Fail(file, NameOf(entry), "\"template\" must be a template name");
        Template t;
        try {
            t = _manager.LoadTemplate(entry["template"].get<std::string>());
        } catch (const SceneDataError& e) {
            // Raised again under the placing file and object, with the loader's own message kept
            // as the reason.
            Fail(file, NameOf(entry), e.what());
        }
        GameObject& root = BuildTemplate(t, &entry, parent, file, &scope);
        // BuildTemplate has already applied the placing entry's name, placement, components and
        // children, so only the id is left. It belongs to the placing scope, apart from any id the
        // root has inside its template. Registering it this late does no harm, as references
        // resolve in ReadSettings.
        RegisterId(entry, root, scope, file);
        return root;
    }

    GameObject& go = _target.CreateUnbuilt(NameOf(entry).empty() ? "GameObject" : NameOf(entry), parent);
    // Remembered for MarkBuilt, which later lets these objects receive callbacks.
    _created.push_back(&go);
    RegisterId(entry, go, scope, file);
    ApplyPlacement(go, entry, file);
    if (entry.contains("components")) AddComponents(go, entry["components"], scope, file, false);
    if (entry.contains("children")) {
        if (!entry["children"].is_array()) Fail(file, go.Name(), "\"children\" must be a list");
        // Children share their parent's scope; only placing a template opens a new one.
        for (const json& child : entry["children"]) BuildObject(child, &go.transform(), scope, file);
    }
    return go;
}

GameObject& SceneBuilder::BuildTemplate(const Template& t, const json* instance, Transform* parent,
                                        const std::string& instanceFile, Scope* placingScope) {
    DepthStep step(_depth);
    if (_depth > kMaxTemplateDepth)
        Fail(instanceFile, t.Name(), "templates nest too deeply (a template uses itself?)");
    // Serves only to name the template in error messages.
    const std::string file = "templates/" + t.Name() + ".json";
    const json& data = t.Data();
    if (!data.is_object() || !data.contains("root") || !data["root"].is_object())
        Fail(file, t.Name(), "a template needs a \"root\" object");
    // The same rule as for scenes: a misspelt key is an error, not silently ignored.
    for (auto& [key, v] : data.items())
        if (key != "template" && key != "root") Fail(file, t.Name(), "unknown key \"" + key + "\"");
    if (data.contains("template") &&
        (!data["template"].is_string() || data["template"].get<std::string>() != t.Name()))
        Fail(file, t.Name(), "\"template\" names another template than '" + t.Name() + "'");
    // Each placement gets its own scope, so two copies of a template can both contain the id
    // "door" without clashing.
    _scopes.emplace_back();
    Scope& inner = _scopes.back();
    // Names inside a template resolve among its own objects first, then where it was placed.
    Scope& placing = placingScope ? *placingScope : _scopes.front();
    inner.parent = &placing;
    // The root may itself place another template. The object returned is then the innermost root,
    // and the overrides below reach the components that template gave it.
    GameObject& root = BuildObject(data["root"], parent, inner, file);
    if (instance) {
        // Renamed before the other overrides, so that errors in them show the name used in the
        // placing file.
        if (instance->contains("name")) root.SetName((*instance)["name"].get<std::string>());
        ApplyPlacement(root, *instance, instanceFile);
        if (instance->contains("components"))
            AddComponents(root, (*instance)["components"], placing, instanceFile, true);
        if (instance->contains("children")) {
            if (!(*instance)["children"].is_array())
                Fail(instanceFile, root.Name(), "\"children\" must be a list");
            for (const json& child : (*instance)["children"])
                BuildObject(child, &root.transform(), placing, instanceFile);
        }
    }
    return root;
}

void SceneBuilder::ReadSettings() {
    for (size_t i = 0; i < _reads.size(); ++i) {
        PendingRead& r = _reads[i];
        Scope* scope = r.scope;
        auto resolve = [scope](const std::string& id) -> GameObject* {
            // The innermost scope wins: if both a template and the scene define "door", a
            // component written in the template gets the template's object. The scene's one is
            // found only when the template has none.
            for (Scope* s = scope; s; s = s->parent) {
                auto it = s->ids.find(id);
                if (it != s->ids.end()) return it->second;
            }
            return nullptr;
        };
        std::string type = r.component->TypeName();
        SettingsReader reader(*r.data, r.file, r.object->Name(), type, resolve);
        try {
            r.component->Read(reader);
            // AddComponents has already used these two fields, so a component need not ask for
            // them. RequireAllKnown has to follow Read, which is where the other fields are noted.
            reader.Known("type");
            reader.Known("enabled");
            reader.RequireAllKnown();
        } catch (const SceneDataError&) {
            // Passed on unchanged, because the reader's errors already name their location; the
            // handler below adds one to other exceptions.
            throw;
        } catch (const std::exception& e) {
            throw SceneDataError(DescribeDataLocation(r.file, r.object->Name(), type, "") + ": " + e.what());
        }
    }
    // Every component's settings are known now, so one may look at the others on its object.
    for (size_t i = 0; i < _reads.size(); ++i) {
        PendingRead& r = _reads[i];
        try {
            r.component->OnLoaded();
        } catch (const std::exception& e) {
            throw SceneDataError(DescribeDataLocation(r.file, r.object->Name(), r.component->TypeName(), "") +
                                 ": " + e.what());
        }
    }
}

// Only sets the flags; activating the objects is left to the caller.
void SceneBuilder::MarkBuilt() {
    for (GameObject* go : _created) go->_built = true;
}

}  // namespace Engine

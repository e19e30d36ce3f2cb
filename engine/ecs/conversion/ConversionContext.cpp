/*
 * Turns trees of scene objects into entities in two passes: AddTree makes a primary entity per
 * object, then ConvertAll lets the authoring components add their data. The order matters, because
 * a component may ask for the entity of an object that comes later in the hierarchy. A referenced
 * template is instantiated in the scene, converted by a nested context of its own and destroyed
 * again, and its root entity is cached per world. That conversion can meet further templates, so
 * DeclareReferencedTemplate may be re-entered through ConvertAll.
 */
#include "engine/ecs/conversion/ConversionContext.h"

#include <map>
#include <set>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/ecs/World.h"
#include "engine/ecs/conversion/IConvertToEntity.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneDataError.h"
#include "engine/scene/SceneManager.h"

namespace Engine::Ecs {
namespace {
/// Entity templates already made per world, by template name. Kept outside the world so that the
/// world's API stays free of conversion; a world's life token tells a stale entry from a new
/// world that happens to reuse the address.
struct TemplateCache {
    std::weak_ptr<const bool> life;
    std::map<std::string, Entity> roots;
};
std::map<const World*, TemplateCache>& Caches() {
    static std::map<const World*, TemplateCache> caches;
    return caches;
}
// Drops the entries of other worlds that are gone, then clears this world's entry if its token is
// not the current one. A newly made entry has an empty token, counts as expired and takes the same
// path.
std::map<std::string, Entity>& CacheOf(World& world) {
    std::erase_if(Caches(),
                  [&](const auto& entry) { return entry.first != &world && entry.second.life.expired(); });
    TemplateCache& cache = Caches()[&world];
    if (cache.life.expired() || cache.life.lock() != world.LifeToken().lock()) {
        cache.life = world.LifeToken();
        cache.roots.clear();
    }
    return cache.roots;
}
std::set<std::string>& TemplatesInProgress() {
    static std::set<std::string> names;
    return names;
}
}  // namespace

ConversionContext::ConversionContext(World& world, SceneManager& scenes, bool isTemplate)
    : _world(&world), _scenes(&scenes), _isTemplate(isTemplate) {}

ConversionContext::~ConversionContext() = default;

EntityManager& ConversionContext::Entities() const {
    return _world->Entities();
}

// Records primary and additional entities alike in _created, from which a template's
// LinkedEntityGroup is filled.
Entity ConversionContext::MakeEntity(bool active) {
    EntityManager& em = Entities();
    Entity e = em.CreateEntity();
    if (_isTemplate) em.AddComponent(e, Prefab{});
    if (!active) em.AddComponent(e, Disabled{});
    _created.push_back(e);
    return e;
}

void ConversionContext::AddTree(GameObject& root, bool rootActive) {
    AddObject(root, nullptr, rootActive);
}

// Registers the object before it descends, so _primary.at(parent) finds an entry for each child.
// `active` is passed down: below an inactive object everything becomes Disabled, whatever its own
// flag says.
void ConversionContext::AddObject(GameObject& go, const GameObject* parent, bool active) {
    EntityManager& em = Entities();
    Entity e = MakeEntity(active);
    const Transform& t = go.transform();
    if (parent) {
        // The entity world has no scale: placement relative to the parent is taken from world
        // placements, so a scaled parent still puts the child where it was authored.
        const Transform& p = parent->transform();
        // For a parent at (10, 0, 0) turned 90 degrees about z and a child at (10, 3, 0), the
        // offset (0, 3, 0) is turned back to a Translation of (3, 0, 0).
        Quaternion inverse = glm::inverse(p.Rotation());
        em.AddComponent(e, Translation{inverse * (t.Position() - p.Position())});
        em.AddComponent(e, Rotation{inverse * t.Rotation()});
        em.AddComponent(e, Parent{_primary.at(parent)});
    } else {
        em.AddComponent(e, Translation{t.Position()});
        em.AddComponent(e, Rotation{t.Rotation()});
    }
    _objects.push_back(&go);
    _primary[&go] = e;
    _active[&go] = active;
    for (Transform* child : t.Children()) {
        GameObject& c = child->gameObject();
        AddObject(c, &go, active && c.ActiveSelf());
    }
}

Entity ConversionContext::GetPrimaryEntity(const GameObject& go) const {
    auto it = _primary.find(&go);
    if (it != _primary.end()) return it->second;
    Log::Warning("object '" + go.Name() + "' is not part of this conversion; it has no entity", go.Name());
    return Entity::Null();
}

Entity ConversionContext::GetPrimaryEntity(const Component& c) const {
    return GetPrimaryEntity(c.gameObject());
}

// The new entity is Disabled if the object was converted as inactive; an object outside this
// conversion counts as active. It is not entered in _primary, so GetPrimaryEntity keeps returning
// the first entity.
Entity ConversionContext::CreateAdditionalEntity(const GameObject& go) {
    auto it = _active.find(&go);
    return MakeEntity(it == _active.end() || it->second);
}

void ConversionContext::ConvertAll() {
    for (GameObject* go : _objects) {
        Entity e = _primary.at(go);
        for (const auto& component : go->Components()) {
            auto* authoring = dynamic_cast<IConvertToEntity*>(component.get());
            if (!authoring) continue;
            // Caught per component, so the object's remaining components still convert. Entity
            // data added before the exception stays.
            try {
                authoring->Convert(e, *this);
            } catch (const std::exception& ex) {
                Log::Error("conversion of '" + go->Name() + "' failed in " + component->TypeName() + ": " +
                               ex.what(),
                           go->Name(), component->TypeName());
            }
        }
    }
}

Entity ConversionContext::DeclareReferencedTemplate(const std::string& templateName) {
    return DeclareReferencedTemplate(_scenes->LoadTemplate(templateName));
}

Entity ConversionContext::DeclareRequiredTemplate(const std::string& templateName) {
    try {
        return DeclareReferencedTemplate(templateName);
    } catch (const SceneDataError& e) {
        _scenes->ReportFatalError("the template '" + templateName +
                                  "', which the game needs, cannot be loaded: " + e.what());
        return Entity{};
    }
}

// `cache` stays valid while nested conversions add templates to it, since inserting into a
// std::map moves no entries and CacheOf never erases the entry of the world it is asked for.
Entity ConversionContext::DeclareReferencedTemplate(const Template& t) {
    if (!t.IsValid()) throw SceneDataError("a referenced template is empty");
    auto& cache = CacheOf(*_world);
    // A cached root that has since been destroyed does not count; the template is converted again.
    if (auto it = cache.find(t.Name()); it != cache.end() && Entities().Exists(it->second)) return it->second;
    if (!TemplatesInProgress().insert(t.Name()).second)
        throw SceneDataError("template '" + t.Name() + "' refers to itself through its referenced templates");
    // Removes the name on every way out, exceptions included; a name left behind would make the
    // next attempt look like a self-reference.
    struct Done {
        std::string name;
        ~Done() { TemplatesInProgress().erase(name); }
    } done{t.Name()};

    // Built under an inactive holder so that none of its components wakes up before the copy
    // is destroyed; the holder sits at the origin, so world placement is template space.
    GameObject& holder = _scenes->DontDestroyOnLoadScene().CreateObject("(converting " + t.Name() + ")");
    holder.SetActive(false);
    GameObject* root = nullptr;
    try {
        root = &_scenes->Instantiate(t, Vector3{0}, Quaternion{1, 0, 0, 0}, &holder.transform());
    } catch (...) {
        Destroy(holder);
        throw;
    }
    ConversionContext inner(*_world, *_scenes, true);
    // ActiveSelf, not the state in the hierarchy: the inactive holder would otherwise make every
    // entity of the template Disabled.
    inner.AddTree(*root, root->ActiveSelf());
    inner.ConvertAll();
    Entity rootEntity = inner.GetPrimaryEntity(*root);
    // Taken after ConvertAll, because authoring components may have created additional entities
    // that belong in the group.
    Entities().AddComponent(rootEntity, LinkedEntityGroup{inner.Created()});
    Destroy(holder);
    cache[t.Name()] = rootEntity;
    return rootEntity;
}

}  // namespace Engine::Ecs

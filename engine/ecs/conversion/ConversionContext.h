// What an authoring component sees while its object is converted: the entities made for the
// authored objects, a way to make further entities that belong to an object, and referenced
// templates (converted once per world into entity templates).
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ecs/Entity.h"

namespace Engine {
class Component;
class GameObject;
class SceneManager;
class Template;
}  // namespace Engine

namespace Engine::Ecs {

class EntityManager;
class World;

class ConversionContext {
public:
    /// `isTemplate`: the objects become an entity template (Prefab on every entity, and the
    /// root's LinkedEntityGroup listing them all).
    ConversionContext(World& world, SceneManager& scenes, bool isTemplate);
    ~ConversionContext();
    ConversionContext(const ConversionContext&) = delete;
    ConversionContext& operator=(const ConversionContext&) = delete;

    World& GetWorld() const { return *_world; }
    EntityManager& Entities() const;

    /// The entity made for an object of this conversion; null with a warning for any other object.
    Entity GetPrimaryEntity(const GameObject& go) const;
    Entity GetPrimaryEntity(const Component& c) const;
    /// One more entity for `go` (a joint, say); it belongs to the conversion like the primary one
    /// (in a template: Prefab and a place in the group). It has no components yet.
    Entity CreateAdditionalEntity(const GameObject& go);
    /// The entity template made from a scene template: converted the first time a world meets
    /// it, the same root afterwards. Throws SceneDataError when the template cannot be read or
    /// refers to itself.
    Entity DeclareReferencedTemplate(const Template& t);
    Entity DeclareReferencedTemplate(const std::string& templateName);
    /// A referenced template the game cannot do without (its floor cubes, its ragdolls): one that
    /// cannot be read or converted is a fatal load error (SceneManager::ReportFatalError, naming the
    /// file), not a logged one that leaves the game running without it. Returns a null entity then.
    Entity DeclareRequiredTemplate(const std::string& templateName);

    /// Gives every object of the tree at `root` its primary entity (Translation and Rotation;
    /// children get a Parent and placement relative to it; inactive objects are Disabled).
    void AddTree(GameObject& root, bool rootActive);
    /// Runs every authoring component of the added trees, in hierarchy and component order.
    void ConvertAll();
    /// The entities made so far, in creation order (primary and additional).
    const std::vector<Entity>& Created() const { return _created; }

private:
    void AddObject(GameObject& go, const GameObject* parent, bool active);
    Entity MakeEntity(bool active);

    World* _world;
    SceneManager* _scenes;
    bool _isTemplate;
    std::vector<GameObject*> _objects;  // hierarchy order
    std::unordered_map<const GameObject*, Entity> _primary;
    std::unordered_map<const GameObject*, bool> _active;
    std::vector<Entity> _created;
};

}  // namespace Engine::Ecs

// An entity world: its entities (EntityManager) and its systems, updated in their declared order
// by Update(), once per frame. The runtime creates the default world (CreateDefault) with the
// entity physics and every system in the SystemRegistry; tests construct worlds
// of their own and add the systems they need. Each world starts with one entity holding the
// PhysicsStep settings.
#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/ecs/EntityManager.h"
#include "engine/ecs/SystemBase.h"

namespace Engine::Ecs {

class World;

/// The default entity world of one run (a part of the run's state), once the runtime has made it;
/// destroyed with the run, systems first.
struct DefaultWorld {
    DefaultWorld() = default;
    ~DefaultWorld();
    DefaultWorld(const DefaultWorld&) = delete;
    DefaultWorld& operator=(const DefaultWorld&) = delete;
    std::unique_ptr<World> world;
};

class World {
public:
    explicit World(std::string name = "Entity World");
    /// Stops and destroys the systems (reverse creation order), then the entities.
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The default world of the current run. Throws std::logic_error when none has been created.
    static World& Default();
    static bool HasDefault();
    /// Creates the default world with the entity physics systems and every registered system.
    /// Throws std::logic_error when it already exists.
    static World& CreateDefault();
    /// Destroys the default world (nothing when there is none).
    static void DestroyDefault();

    const std::string& Name() const { return _name; }
    EntityManager& Entities() { return _entities; }
    const EntityManager& Entities() const { return _entities; }

    /// Makes a system, hands it this world and runs its OnCreate. It joins the update order at
    /// the next Update.
    template <typename T, typename... Args>
    T& CreateSystem(Args&&... args) {
        static_assert(std::is_base_of_v<SystemBase, T>, "systems derive from SystemBase");
        auto system = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *system;
        Adopt(std::move(system), typeid(T));
        return ref;
    }
    /// The first system of type T, or null.
    template <typename T>
    T* GetExistingSystem() const {
        return static_cast<T*>(FindSystem(typeid(T)));
    }
    template <typename T>
    T& GetOrCreateSystem() {
        if (T* existing = GetExistingSystem<T>()) return *existing;
        return CreateSystem<T>();
    }
    /// Creates every system in the SystemRegistry that this world lacks.
    void CreateRegisteredSystems();

    /// Runs every system once, in update order. Systems made during the update run from the next one.
    void Update();
    /// The systems in the order Update runs them (sorts when the set changed).
    const std::vector<SystemBase*>& UpdateOrder();

    /// The engine's game time (Engine::Time::time), which slows with the time scale.
    double ElapsedTime() const;
    /// The engine's scaled frame duration.
    float DeltaTime() const;

    /// Reads expired once this world is destroyed (for objects that may outlive it).
    std::weak_ptr<const bool> LifeToken() const { return _life; }

private:
    void Adopt(std::unique_ptr<SystemBase> system, std::type_index type);
    SystemBase* FindSystem(std::type_index type) const;
    void SortSystems();
    void DestroySystems();

    std::string _name;
    EntityManager _entities;
    std::vector<std::unique_ptr<SystemBase>> _systems;  // creation order
    std::vector<SystemBase*> _order;
    std::vector<SystemBase*> _updating;  // reused copy of _order for Update
    bool _orderDirty = false;
    std::shared_ptr<const bool> _life = std::make_shared<const bool>(true);
};

}  // namespace Engine::Ecs

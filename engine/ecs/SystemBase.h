// An entity system: logic that runs once per World::Update over the world's entities.
// Hooks, in the order the world calls them:
//   OnCreate        once, right after the world made the system (queries and settings go here)
//   OnStartRunning  when the system begins to update: the first time, and again after it stopped
//   OnUpdate        every World::Update while it runs
//   OnStopRunning   when its requirements stop holding, it is switched off, or before OnDestroy
//   OnDestroy       once, when the world goes away
// A system runs while Enabled and while every query given to RequireForUpdate matches at least
// one entity. Order systems with UpdateBefore<T>() / UpdateAfter<T>() (in the constructor or
// OnCreate); systems without a declared order run in creation order.
// An exception escaping a hook is logged as an error naming the system; the world goes on.
#pragma once

#include <string>
#include <typeindex>
#include <vector>

#include "engine/ecs/EntityQuery.h"

namespace Engine::Ecs {

class World;
class EntityManager;

class SystemBase {
public:
    virtual ~SystemBase();
    SystemBase(const SystemBase&) = delete;
    SystemBase& operator=(const SystemBase&) = delete;

    World& GetWorld() const { return *_world; }
    EntityManager& Entities() const;
    /// Readable type name ("Brimvale::ECS::LiftSystem").
    const std::string& Name() const { return _name; }
    /// Between OnStartRunning and OnStopRunning.
    bool IsRunning() const { return _running; }
    /// A switched-off system does not update; it stops running at the next World::Update.
    bool Enabled = true;

protected:
    SystemBase() = default;

    virtual void OnCreate() {}
    virtual void OnStartRunning() {}
    virtual void OnUpdate() = 0;
    virtual void OnStopRunning() {}
    virtual void OnDestroy() {}

    /// The system updates only while `query` matches some entity (all such queries, if several).
    /// Call from OnCreate (the world is not known in the constructor).
    void RequireForUpdate(EntityQuery query);
    /// The system updates only while some entity has T.
    template <typename T>
    void RequireSingletonForUpdate() {
        RequireForUpdate(SingletonQueryFor(TypeId<T>()));
    }
    template <typename T>
    void UpdateBefore() {
        _before.emplace_back(typeid(T));
    }
    template <typename T>
    void UpdateAfter() {
        _after.emplace_back(typeid(T));
    }
    /// Shorthand for Entities().CreateQuery(desc).
    EntityQuery GetEntityQuery(const QueryDesc& desc) const;
    /// The world's clock: the engine's game time and frame duration.
    double ElapsedTime() const;
    float DeltaTime() const;

private:
    friend class World;
    EntityQuery SingletonQueryFor(ComponentTypeId type) const;
    bool RequirementsHold() const;
    /// One World::Update step: start or stop running as the requirements say, then update.
    void Tick();
    void Stop();
    void RunOnCreate();
    void RunOnDestroy();
    template <typename F>
    void Guarded(const char* hook, F&& f);

    World* _world = nullptr;
    std::string _name;
    std::type_index _type = typeid(void);
    size_t _creationIndex = 0;
    bool _running = false;
    std::vector<EntityQuery> _required;
    std::vector<std::type_index> _before, _after;
};

}  // namespace Engine::Ecs

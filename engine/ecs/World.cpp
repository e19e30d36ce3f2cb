/*
 * Keeps a world's systems and ticks them in an order sorted from their UpdateBefore/UpdateAfter
 * declarations. Adopt stores a new system and only marks the order dirty; the sort waits until
 * UpdateOrder is next asked, so creating many systems in a row can cost a single sort. The static
 * functions manage one default world, held in the state of the current run. _order and _updating
 * are plain pointers to systems that _systems owns, so all three are emptied together.
 */
#include "engine/ecs/World.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/CurrentRun.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ecs/SystemRegistry.h"
#include "engine/ecs/physics/PhysicsComponents.h"
#include "engine/ecs/physics/PhysicsSystems.h"

namespace Engine::Ecs {
namespace {
std::unique_ptr<World>& DefaultSlot() {
    return CurrentRun<DefaultWorld>::Get().world;
}
}  // namespace

DefaultWorld::~DefaultWorld() {
    World::DestroyDefault();
}

World::World(std::string name) : _name(std::move(name)) {
    _entities.CreateEntity(PhysicsStep{});
}

World::~World() {
    DestroySystems();
}

// Runs OnDestroy on the whole list before the first system is freed, so a system can still look up
// another one in its hook. _systems is empty afterwards, so the second call, from ~World after
// DestroyDefault, does nothing.
void World::DestroySystems() {
    for (auto it = _systems.rbegin(); it != _systems.rend(); ++it) (*it)->RunOnDestroy();
    _order.clear();
    _updating.clear();
    _systems.clear();
}

World& World::Default() {
    if (!DefaultSlot())
        throw std::logic_error("no default entity world; the runtime creates it with World::CreateDefault()");
    return *DefaultSlot();
}

bool World::HasDefault() {
    return DefaultSlot() != nullptr;
}

World& World::CreateDefault() {
    if (DefaultSlot()) throw std::logic_error("the default entity world exists already");
    DefaultSlot() = std::make_unique<World>("Default World");
    World& world = *DefaultSlot();
    AddPhysicsSystems(world);
    world.CreateRegisteredSystems();
    return world;
}

void World::DestroyDefault() {
    if (!DefaultSlot()) return;
    // Systems are destroyed while the world is still the default: their OnDestroy may ask for it.
    DefaultSlot()->DestroySystems();
    DefaultSlot().reset();
}

void World::CreateRegisteredSystems() {
    SystemRegistry::Instance().CreateAll(*this);
}

// World, type and name are set and the system is stored before OnCreate runs, so that hook can use
// the world and create further systems. `s` stays valid if _systems then grows, because the vector
// holds pointers.
void World::Adopt(std::unique_ptr<SystemBase> system, std::type_index type) {
    SystemBase& s = *system;
    s._world = this;
    s._type = type;
    s._name = DemangledTypeName(type.name());
    s._creationIndex = _systems.size();
    _systems.push_back(std::move(system));
    _orderDirty = true;
    s.RunOnCreate();
}

SystemBase* World::FindSystem(std::type_index type) const {
    for (auto& s : _systems)
        if (s->_type == type) return s.get();
    return nullptr;
}

const std::vector<SystemBase*>& World::UpdateOrder() {
    if (_orderDirty) SortSystems();
    return _order;
}

void World::SortSystems() {
    // Kahn's algorithm; among the systems free to go next, the earliest created goes first.
    const size_t n = _systems.size();
    std::vector<std::vector<size_t>> after(n);  // after[i]: systems that must run after i
    std::vector<int> waiting(n, 0);
    // Gives the first created system of the type, or -1 when this world has none; the declaration
    // is then ignored.
    auto indexOf = [&](std::type_index type) -> long {
        for (size_t i = 0; i < n; ++i)
            if (_systems[i]->_type == type) return static_cast<long>(i);
        return -1;
    };
    // A pair declared from both sides adds two equal edges: waiting becomes 2 and is lowered twice
    // when `first` is placed. A system naming itself is skipped, as it could never come free.
    auto edge = [&](size_t first, size_t second) {
        if (first == second) return;
        after[first].push_back(second);
        ++waiting[second];
    };
    // With A, B, C created in that order and A declaring UpdateAfter<C>, waiting is 1, 0, 0 and
    // the order becomes B, C, A.
    for (size_t i = 0; i < n; ++i) {
        for (auto type : _systems[i]->_before)
            if (long j = indexOf(type); j >= 0) edge(i, size_t(j));
        for (auto type : _systems[i]->_after)
            if (long j = indexOf(type); j >= 0) edge(size_t(j), i);
    }
    _order.clear();
    std::vector<bool> placed(n, false);
    while (_order.size() < n) {
        size_t next = n;
        for (size_t i = 0; i < n && next == n; ++i)
            if (!placed[i] && waiting[i] == 0) next = i;
        if (next == n) {
            // A cycle: report it and break it at the earliest created system left.
            for (size_t i = 0; i < n && next == n; ++i)
                if (!placed[i]) next = i;
            Log::Error(
                "update order of '" + _systems[next]->_name +
                    "' is part of a cycle of UpdateBefore/UpdateAfter declarations; cycle broken there",
                _name, _systems[next]->_name);
        }
        placed[next] = true;
        _order.push_back(_systems[next].get());
        for (size_t j : after[next]) --waiting[j];
    }
    _orderDirty = false;
}

void World::Update() {
    // A copy: systems created during the update join from the next one.
    _updating = UpdateOrder();
    for (SystemBase* s : _updating) s->Tick();
}

double World::ElapsedTime() const {
    return Time::time();
}
float World::DeltaTime() const {
    return Time::deltaTime();
}

}  // namespace Engine::Ecs

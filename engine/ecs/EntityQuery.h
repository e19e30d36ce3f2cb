// Queries: which entities have all of some components and none of others. Templates (Prefab) and
// disabled entities are left out unless the description asks for them. A query is a cheap handle
// owned by its EntityManager; it caches the archetypes it matches and picks up new ones lazily, so
// iterating costs one pass over each matching archetype's contiguous arrays and allocates nothing.
//
//     auto query = entities.CreateQuery(QueryDesc().With<Translation, LiftComponent>());
//     query.ForEach<Translation, const LiftComponent>([&](Entity e, Translation& t, const LiftComponent& l)
//     {...});
//
// Structural changes (create, destroy, add or remove a component) are refused while a query is
// being iterated; record them in an EntityCommandBuffer and play it back afterwards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/ecs/Entity.h"
#include "engine/ecs/detail/Archetype.h"
#include "engine/ecs/detail/ComponentMask.h"
#include "engine/ecs/detail/ComponentType.h"

namespace Engine::Ecs {

class EntityManager;

/// What a query matches. Chain the calls: QueryDesc().With<A, B>().Without<C>().
struct QueryDesc {
    ComponentMask All;
    ComponentMask None;
    bool Prefabs = false;   // also match entity templates
    bool Disabled = false;  // also match disabled entities

    template <typename... Ts>
    QueryDesc& With() {
        (All.Set(TypeId<Ts>()), ...);
        return *this;
    }
    template <typename... Ts>
    QueryDesc& Without() {
        (None.Set(TypeId<Ts>()), ...);
        return *this;
    }
    QueryDesc& IncludePrefabs() {
        Prefabs = true;
        return *this;
    }
    QueryDesc& IncludeDisabled() {
        Disabled = true;
        return *this;
    }
    bool operator==(const QueryDesc&) const = default;
};

/// The rows of one archetype that a query matched: plain contiguous arrays, one per component.
class ArchetypeChunk {
public:
    explicit ArchetypeChunk(const Archetype& a) : _archetype(&a) {}
    uint32_t Count() const { return _archetype->Count(); }
    std::span<const Entity> Entities() const { return {_archetype->Entities(), Count()}; }
    template <typename T>
    bool Has() const {
        return _archetype->Has(TypeId<T>());
    }
    /// The component array; empty when this chunk lacks T (tags have no array: use Has).
    template <typename T>
    std::span<T> Get() const {
        static_assert(!IsTag<std::remove_const_t<T>>, "tags have no data; use Has<T>()");
        auto* data = static_cast<T*>(_archetype->ColumnData(TypeId<std::remove_const_t<T>>()));
        return data ? std::span<T>(data, Count()) : std::span<T>();
    }

private:
    const Archetype* _archetype;
};

namespace Detail {
/// Shared state of one query; owned by the EntityManager.
struct QueryData {
    QueryDesc Desc;
    EntityManager* Owner = nullptr;
    int* IterationDepth = nullptr;
    std::vector<Archetype*> Matching;
    size_t Seen = 0;  // archetypes of the owner already tested

    /// Picks up archetypes created since the last call. Cheap when none are new.
    const std::vector<Archetype*>& Refresh();
};

struct IterationScope {
    explicit IterationScope(int* depth) : _depth(depth) { ++*_depth; }
    ~IterationScope() { --*_depth; }
    IterationScope(const IterationScope&) = delete;
    IterationScope& operator=(const IterationScope&) = delete;
    int* _depth;
};
}  // namespace Detail

class EntityQuery {
public:
    /// A query that matches nothing (until assigned one from EntityManager::CreateQuery).
    EntityQuery() = default;
    explicit EntityQuery(Detail::QueryData* data) : _data(data) {}

    bool IsValid() const { return _data != nullptr; }
    const QueryDesc& Desc() const;

    /// No entity matches. O(matching archetypes).
    bool IsEmpty() const;
    int CalculateEntityCount() const;
    /// Whether `e` exists and matches.
    bool Matches(Entity e) const;
    /// Copies the matching entities out (allocates); safe to change the world while walking the copy.
    std::vector<Entity> ToEntityArray() const;

    /// Calls f(Ts&...) or f(Entity, Ts&...) for every matching entity that has all of Ts (write
    /// `const T` for read-only access). No allocation; entities come archetype by archetype in
    /// row order.
    template <typename... Ts, typename F>
    void ForEach(F&& f) const {
        static_assert((!IsTag<std::remove_const_t<Ts>> && ...), "tags have no data; filter with With<T>()");
        if (!_data) return;
        Detail::IterationScope scope(_data->IterationDepth);
        const ComponentTypeId ids[sizeof...(Ts) + 1] = {TypeId<std::remove_const_t<Ts>>()..., 0};
        for (Archetype* a : _data->Refresh()) {
            const uint32_t n = a->Count();
            if (n == 0) continue;
            bool hasAll = true;
            for (size_t k = 0; k < sizeof...(Ts); ++k) hasAll = hasAll && a->Has(ids[k]);
            if (!hasAll) continue;
            RunRows<Ts...>(*a, n, f, std::index_sequence_for<Ts...>{}, ids);
        }
    }
    /// Calls f(const ArchetypeChunk&) once per matching archetype that holds entities.
    template <typename F>
    void ForEachChunk(F&& f) const {
        if (!_data) return;
        Detail::IterationScope scope(_data->IterationDepth);
        for (Archetype* a : _data->Refresh())
            if (a->Count() > 0) f(ArchetypeChunk(*a));
    }

    /// The one matching entity. Throws std::logic_error when none or several match.
    Entity GetSingletonEntity() const;
    /// The component T of the one matching entity (a reference valid until the next structural
    /// change). Throws std::logic_error when none or several match, or it lacks T.
    template <typename T>
    T& GetSingleton() const {
        static_assert(!IsTag<T>, "a tag has no value; use GetSingletonEntity()");
        return *static_cast<T*>(SingletonComponent(TypeId<T>()));
    }
    template <typename T>
    void SetSingleton(const T& value) const {
        GetSingleton<T>() = value;
    }

private:
    template <typename... Ts, typename F, size_t... I>
    static void RunRows(Archetype& a, uint32_t n, F& f, std::index_sequence<I...>,
                        const ComponentTypeId* ids) {
        std::tuple<Ts*...> cols{static_cast<Ts*>(a.ColumnData(ids[I]))...};
        const Entity* entities = a.Entities();
        for (uint32_t row = 0; row < n; ++row) {
            if constexpr (std::is_invocable_v<F&, Entity, Ts&...>)
                f(entities[row], std::get<I>(cols)[row]...);
            else
                f(std::get<I>(cols)[row]...);
        }
    }
    void* SingletonComponent(ComponentTypeId type) const;

    Detail::QueryData* _data = nullptr;
};

}  // namespace Engine::Ecs

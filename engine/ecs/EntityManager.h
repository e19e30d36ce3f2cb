// The entities and components of one world. Entities with the same component set share an
// archetype whose component arrays are contiguous, so queries stream through memory. Costs:
// Exists/Has/Get are O(1); creating, destroying, adding or removing a component moves one row
// (O(number of components)); queries cost one pass over their matching archetypes.
//
// References returned by GetComponent stay valid until the next structural change (create,
// destroy, add/remove a component, enable/disable), which may move rows. Structural changes are
// refused with std::logic_error while a query is being iterated.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/SlotPool.h"
#include "engine/ecs/Components.h"
#include "engine/ecs/Entity.h"
#include "engine/ecs/EntityQuery.h"
#include "engine/ecs/detail/Archetype.h"
#include "engine/ecs/detail/ComponentMask.h"
#include "engine/ecs/detail/ComponentType.h"

namespace Engine::Ecs {

class EntityManager {
public:
    EntityManager();
    ~EntityManager();
    EntityManager(const EntityManager&) = delete;
    EntityManager& operator=(const EntityManager&) = delete;

    // Entities -----------------------------------------------------------------------------------

    /// A new entity with no components.
    Entity CreateEntity();
    /// A new entity holding these component values (each type at most once).
    template <typename... Ts>
    Entity CreateEntity(Ts... components) {
        ComponentMask mask;
        (AddUnique(mask, TypeId<Ts>()), ...);
        auto [e, archetype, row] = AllocateIn(mask);
        (Construct<Ts>(*archetype, row, std::move(components)), ...);
        return e;
    }
    /// False for the null handle, placeholders and destroyed entities.
    bool Exists(Entity e) const { return _slots.Contains(e.Index, e.Generation); }
    /// Destroys the entity and, when it has a LinkedEntityGroup, every entity listed there.
    /// Handles that are not alive are ignored, so destroying twice is harmless.
    void DestroyEntity(Entity e) {
        if (!Exists(e)) return;
        CheckStructuralChange("DestroyEntity");
        if (_archetypes[_slots[e.Index].Archetype]->Has(_groupType))
            DestroyGroup(e);
        else
            DestroyLive(e.Index);
    }
    /// Destroys every entity the query matches (with their linked groups).
    void DestroyEntity(const EntityQuery& query);
    /// A copy of `original` without its Prefab tag. When the original has a LinkedEntityGroup
    /// every listed entity is copied, handles among them are remapped to the copies (Parent links,
    /// references inside components) and the copy's group lists the copies, root first.
    /// Returns the new root. Throws std::logic_error when `original` does not exist.
    Entity Instantiate(Entity original);
    /// Fills `copies` with copies of `original` (faster than one call each).
    void Instantiate(Entity original, std::span<Entity> copies);
    /// Adds or removes the Disabled tag on the entity and its linked group.
    void SetEnabled(Entity e, bool enabled);
    /// Number of live entities, templates and disabled ones included.
    uint32_t EntityCount() const { return _slots.Count(); }

    // Components ---------------------------------------------------------------------------------

    template <typename T>
    bool HasComponent(Entity e) const {
        return HasComponentRaw(e, TypeId<T>());
    }
    /// Throws std::logic_error when the entity does not exist or lacks T.
    template <typename T>
    T& GetComponent(Entity e) {
        static_assert(!IsTag<T>, "a tag has no value; use HasComponent<T>()");
        return *static_cast<T*>(RequireComponent(e, TypeId<T>()));
    }
    template <typename T>
    const T& GetComponent(Entity e) const {
        return const_cast<EntityManager*>(this)->GetComponent<T>(e);
    }
    /// Null when the entity does not exist or lacks T.
    template <typename T>
    T* TryGetComponent(Entity e) {
        static_assert(!IsTag<T>, "a tag has no value; use HasComponent<T>()");
        return static_cast<T*>(GetComponentRaw(e, TypeId<T>()));
    }
    template <typename T>
    const T* TryGetComponent(Entity e) const {
        return const_cast<EntityManager*>(this)->TryGetComponent<T>(e);
    }
    /// Overwrites an existing component. Throws std::logic_error when it is missing.
    template <typename T>
    void SetComponent(Entity e, const T& value) {
        GetComponent<T>(e) = value;
    }
    /// Adds T (or overwrites it when present). Throws std::logic_error when the entity does not exist.
    template <typename T>
    void AddComponent(Entity e, T value = T{}) {
        // Taken by value: `value` may live in a row that this change moves.
        AddComponentRaw(e, TypeId<T>(), &value, true);
    }
    /// Removes T when present.
    template <typename T>
    void RemoveComponent(Entity e) {
        RemoveComponentRaw(e, TypeId<T>());
    }

    // Queries and singletons ---------------------------------------------------------------------

    /// The query for `desc` (equal descriptions share one cached query).
    EntityQuery CreateQuery(const QueryDesc& desc);
    /// The T of the one entity that has it (templates and disabled entities not counted).
    /// Throws std::logic_error when there are none or several.
    template <typename T>
    T& GetSingleton() {
        return SingletonQuery(TypeId<T>()).template GetSingleton<T>();
    }
    template <typename T>
    void SetSingleton(const T& value) {
        GetSingleton<T>() = value;
    }
    template <typename T>
    Entity GetSingletonEntity() {
        return SingletonQuery(TypeId<T>()).GetSingletonEntity();
    }

    // Type-erased access (command buffers, conversion) ---------------------------------------------

    /// Null when the entity does not exist, lacks the type, or the type is a tag.
    void* GetComponentRaw(Entity e, ComponentTypeId type) const;
    bool HasComponentRaw(Entity e, ComponentTypeId type) const;
    /// Adds (or overwrites) a component from `value`, copied or moved; null `value` default-constructs.
    void AddComponentRaw(Entity e, ComponentTypeId type, const void* value, bool move);
    void RemoveComponentRaw(Entity e, ComponentTypeId type);

    /// The archetype holding `e`, or null when it does not exist.
    const Archetype* ArchetypeOf(Entity e) const {
        return Exists(e) ? _archetypes[_slots[e.Index].Archetype].get() : nullptr;
    }
    uint32_t ArchetypeCount() const { return static_cast<uint32_t>(_archetypes.size()); }
    Archetype& ArchetypeAt(uint32_t index) const { return *_archetypes[index]; }
    bool IsIterating() const { return _iterationDepth > 0; }

private:
    /// Where a live entity's row is.
    struct Location {
        uint32_t Archetype = Archetype::kNone;
        uint32_t Row = 0;
    };
    struct Allocation {
        Entity entity;
        Archetype* archetype;
        uint32_t row;
    };

    static void AddUnique(ComponentMask& mask, ComponentTypeId type);
    template <typename T>
    static void Construct(Archetype& a, uint32_t row, T&& value) {
        if constexpr (!IsTag<T>) new (a.At(TypeId<T>(), row)) T(std::move(value));
    }
    Allocation AllocateIn(const ComponentMask& mask);
    Entity NewHandle(uint32_t archetype, uint32_t row);
    uint32_t GetOrCreateArchetype(const ComponentMask& mask);
    uint32_t ArchetypeWith(uint32_t from, ComponentTypeId type);
    uint32_t ArchetypeWithout(uint32_t from, ComponentTypeId type);
    void MoveRow(Entity e, uint32_t toArchetype, ComponentTypeId added, const void* value, bool move);
    void DestroyOne(Entity e);
    /// Destroys the live entity in slot `index` (its group, if any, stays).
    void DestroyLive(uint32_t index) {
        const Location slot = _slots[index];
        const Entity moved = _archetypes[slot.Archetype]->RemoveRow(slot.Row);
        if (!moved.IsNull()) _slots[moved.Index].Row = slot.Row;
        _slots.Release(index);
    }
    void DestroyGroup(Entity root);
    Entity CopyOne(Entity original, uint32_t dstArchetype);
    void InstantiatePlain(Entity original, std::span<Entity> copies);
    Entity InstantiateGroup(Entity original);
    void* RequireComponent(Entity e, ComponentTypeId type) const;
    void RequireExists(Entity e, const char* operation) const {
        if (!Exists(e)) [[unlikely]]
            ThrowMissing(e, operation);
    }
    void CheckStructuralChange(const char* operation) const {
        if (_iterationDepth > 0) [[unlikely]]
            ThrowIterating(operation);
    }
    [[noreturn]] static void ThrowMissing(Entity e, const char* operation);
    [[noreturn]] static void ThrowIterating(const char* operation);
    EntityQuery SingletonQuery(ComponentTypeId type);
    Detail::QueryData* QueryDataFor(const QueryDesc& desc);

    SlotPool<Location> _slots;
    std::vector<std::unique_ptr<Archetype>> _archetypes;
    std::unordered_map<ComponentMask, uint32_t, ComponentMaskHash> _archetypeOf;
    std::vector<std::unique_ptr<Detail::QueryData>> _queries;
    std::vector<Detail::QueryData*> _singletonQueries;  // by component type id
    LinkedEntityGroup::List _groupScratch;              // a destroyed group's members
    struct {
        std::vector<Entity> sources, copies;
        std::vector<std::pair<Entity, Entity>> pairs;
    } _instantiating;  // an instantiated group's templates and copies
    int _iterationDepth = 0;
    ComponentTypeId _prefabType, _disabledType, _groupType;
};

}  // namespace Engine::Ecs

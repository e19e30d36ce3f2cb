/*
 * Keeps every live entity's handle tied to one row of one archetype, the table for its exact
 * component set. A handle leads through `_slots` to an archetype index and row, so whatever
 * creates, moves or removes rows must also update the slots, including that of another entity
 * shifted into a vacated row. Adding or removing a component sends the row through MoveRow to a
 * neighbouring archetype. Copying builds new rows first and rewrites entity references afterwards,
 * once the copies' handles are known. Structural changes throw while `_iterationDepth` is above
 * zero. Scratch lists are members shared between calls, and queries are cached.
 */
#include "engine/ecs/EntityManager.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>

namespace Engine::Ecs {
namespace {
/// Maps template entities to their copies; anything else keeps its handle.
class GroupRemap final : public EntityRemap {
public:
    // Sorts the caller's vector in place and keeps a reference to it, so the vector must outlive
    // this object and stay unchanged. InstantiateGroup therefore gathers its copies in listing
    // order before building the remap.
    explicit GroupRemap(std::vector<std::pair<Entity, Entity>>& pairs) : _pairs(pairs) {
        std::sort(_pairs.begin(), _pairs.end());
    }
    Entity Map(Entity e) const override {
        // Binary search on the template handle. Pairing `e` with Null() lands on the first pair
        // for `e` only if Null() orders no later than the copies' handles. With pairs (A, A2) and
        // (B, B2), B maps to B2, while an unlisted X comes back as X.
        auto it =
            std::lower_bound(_pairs.begin(), _pairs.end(), std::pair<Entity, Entity>{e, Entity::Null()});
        return it != _pairs.end() && it->first == e ? it->second : e;
    }

private:
    std::vector<std::pair<Entity, Entity>>& _pairs;
};

// The remap for an entity copied without a group: only references to the template itself change,
// so a single comparison replaces the sorted search.
class SingleRemap final : public EntityRemap {
public:
    SingleRemap(Entity from, Entity to) : _from(from), _to(to) {}
    Entity Map(Entity e) const override { return e == _from ? _to : e; }

private:
    Entity _from, _to;
};

/// Fills raw component storage: default-constructed without a value, else moved or copied from it.
void ConstructValue(const ComponentTypeInfo& info, void* at, const void* value, bool move) {
    // A null value wins over `move`. When `move` is set, the caller's object is left moved-from
    // even though it arrives through a const pointer, so pass true only for a value that can be
    // given up.
    if (!value)
        info.DefaultConstruct(at);
    else if (move)
        info.MoveConstruct(at, const_cast<void*>(value));
    else
        info.CopyConstruct(at, value);
}
}  // namespace

EntityManager::EntityManager()
    : _prefabType(TypeId<Prefab>()),
      _disabledType(TypeId<Disabled>()),
      _groupType(TypeId<LinkedEntityGroup>()) {
    GetOrCreateArchetype(ComponentMask());  // archetype 0: no components
}

EntityManager::~EntityManager() = default;

// Runs while the mask is still being built, before AllocateIn, so a repeated type throws without
// leaving a half-made entity behind.
void EntityManager::AddUnique(ComponentMask& mask, ComponentTypeId type) {
    if (mask.Has(type))
        throw std::logic_error("CreateEntity: component " + GetComponentTypeInfo(type).Name + " given twice");
    mask.Set(type);
}

void EntityManager::ThrowIterating(const char* operation) {
    throw std::logic_error(std::string(operation) +
                           " while a query is being iterated; record it in an EntityCommandBuffer");
}

void EntityManager::ThrowMissing(Entity e, const char* operation) {
    throw std::logic_error(std::string(operation) + ": " + ToString(e) + " does not exist");
}

// The slot's generation becomes part of the handle, which is how Exists tells an old handle from a
// newer entity that reuses the same index.
Entity EntityManager::NewHandle(uint32_t archetype, uint32_t row) {
    const uint32_t index = _slots.Allocate();
    _slots[index] = {archetype, row};
    return {index, _slots.Generation(index)};
}

// Returns a row whose components are still raw memory. The caller must construct each non-tag
// component before anything reads or removes the row; with an empty mask there is nothing to
// construct.
EntityManager::Allocation EntityManager::AllocateIn(const ComponentMask& mask) {
    CheckStructuralChange("CreateEntity");
    uint32_t a = GetOrCreateArchetype(mask);
    Archetype& archetype = *_archetypes[a];
    // The row's entity is patched in once the handle exists; the slot needs the row first.
    uint32_t row = archetype.PushRowUninitialised(Entity::Null());
    Entity e = NewHandle(a, row);
    archetype.MutableEntities()[row] = e;
    return {e, &archetype, row};
}

Entity EntityManager::CreateEntity() {
    auto [e, archetype, row] = AllocateIn(ComponentMask());
    (void)archetype;
    (void)row;
    return e;
}

// An archetype's index is its position in `_archetypes`. Slots, cached edges and `_archetypeOf`
// all store that number, so archetypes may be appended but not reordered or erased.
uint32_t EntityManager::GetOrCreateArchetype(const ComponentMask& mask) {
    auto it = _archetypeOf.find(mask);
    if (it != _archetypeOf.end()) return it->second;
    auto index = static_cast<uint32_t>(_archetypes.size());
    _archetypes.push_back(std::make_unique<Archetype>(index, mask));
    _archetypeOf.emplace(mask, index);
    return index;
}

uint32_t EntityManager::ArchetypeWith(uint32_t from, ComponentTypeId type) {
    // The edge caches the target so that later additions of this type skip building and hashing a
    // mask. The reference survives the append inside GetOrCreateArchetype because that vector
    // holds pointers, so the archetypes themselves stay put.
    uint32_t& edge = _archetypes[from]->AddEdge(type);
    if (edge == Archetype::kNone) edge = GetOrCreateArchetype(_archetypes[from]->Mask().With(type));
    return edge;
}

// If `from` lacks the type, the reduced mask equals its own and the result is `from` itself.
// Instantiating an entity without the Prefab tag relies on this: source and destination are then
// the same archetype.
uint32_t EntityManager::ArchetypeWithout(uint32_t from, ComponentTypeId type) {
    if (uint32_t known = _archetypes[from]->KnownRemoveEdge(type); known != Archetype::kNone) return known;
    uint32_t& edge = _archetypes[from]->RemoveEdge(type);
    if (edge == Archetype::kNone) edge = GetOrCreateArchetype(_archetypes[from]->Mask().Without(type));
    return edge;
}

// Source and destination must differ. The callers ensure it: AddComponentRaw gets here only when
// the type is absent, RemoveComponentRaw only when it is present.
void EntityManager::MoveRow(Entity e, uint32_t toArchetype, ComponentTypeId added, const void* value,
                            bool move) {
    Location& slot = _slots[e.Index];
    Archetype& src = *_archetypes[slot.Archetype];
    Archetype& dst = *_archetypes[toArchetype];
    uint32_t dstRow = dst.PushRowUninitialised(e);
    dst.ConstructFrom(dstRow, src, slot.Row, false, added);
    if (added != Archetype::kNoType) {
        const ComponentTypeInfo& info = GetComponentTypeInfo(added);
        // Tags have no storage, so At returns null and there is nothing to construct.
        if (void* at = dst.At(added, dstRow)) ConstructValue(info, at, value, move);
    }
    // The old row goes only after the new one is filled from it. RemoveRow reports which entity
    // now occupies the vacated row: if C fills row 0, C's slot must say 0, or its handle would
    // lead to the wrong row. The slot of `e` is updated last because its old row number is needed
    // until here.
    Entity moved = src.RemoveRow(slot.Row);
    if (!moved.IsNull()) _slots[moved.Index].Row = slot.Row;
    slot.Archetype = toArchetype;
    slot.Row = dstRow;
}

// `value` must not point into the component being overwritten, since that object is destroyed
// before the new one is constructed. Overwriting moves no rows, so it is allowed during iteration;
// only a real addition is checked.
void EntityManager::AddComponentRaw(Entity e, ComponentTypeId type, const void* value, bool move) {
    RequireExists(e, "AddComponent");
    Location& slot = _slots[e.Index];
    Archetype& current = *_archetypes[slot.Archetype];
    if (current.Has(type)) {
        // Overwriting is not a structural change: assign through destroy + construct.
        if (void* at = current.At(type, slot.Row)) {
            const ComponentTypeInfo& info = GetComponentTypeInfo(type);
            info.Destroy(at);
            ConstructValue(info, at, value, move);
        }
        return;
    }
    CheckStructuralChange("AddComponent");
    MoveRow(e, ArchetypeWith(slot.Archetype, type), type, value, move);
}

void EntityManager::RemoveComponentRaw(Entity e, ComponentTypeId type) {
    // A dead entity or an absent component returns quietly before the structural check, so a
    // removal with nothing to do does not throw during iteration.
    if (!HasComponentRaw(e, type)) return;
    CheckStructuralChange("RemoveComponent");
    MoveRow(e, ArchetypeWithout(_slots[e.Index].Archetype, type), Archetype::kNoType, nullptr, false);
}

bool EntityManager::HasComponentRaw(Entity e, ComponentTypeId type) const {
    return Exists(e) && _archetypes[_slots[e.Index].Archetype]->Has(type);
}

void* EntityManager::GetComponentRaw(Entity e, ComponentTypeId type) const {
    if (!Exists(e)) return nullptr;
    const Location& slot = _slots[e.Index];
    return _archetypes[slot.Archetype]->At(type, slot.Row);
}

void* EntityManager::RequireComponent(Entity e, ComponentTypeId type) const {
    RequireExists(e, "GetComponent");
    if (void* at = GetComponentRaw(e, type)) return at;
    throw std::logic_error("GetComponent: " + ToString(e) + " has no " + GetComponentTypeInfo(type).Name);
}

void EntityManager::DestroyOne(Entity e) {
    if (Exists(e)) DestroyLive(e.Index);
}

void EntityManager::DestroyGroup(Entity e) {
    Archetype& archetype = *_archetypes[_slots[e.Index].Archetype];
    // Take the list out first: it lives in the root, which may go before the others. The swap
    // hands the root the scratch list's memory, so nothing is allocated.
    LinkedEntityGroup::List group;
    // Three lists trade places: the local takes the scratch memory, is emptied, then swaps with
    // the root's list. The local now holds the members and the root an empty list.
    group.swap(_groupScratch);
    group.clear();
    group.swap(static_cast<LinkedEntityGroup*>(archetype.At(_groupType, _slots[e.Index].Row))->Entities);
    DestroyOne(e);
    // The root is already gone, so its own entry in the list is skipped by DestroyOne, as are dead
    // or repeated members. A member's own group is not followed.
    for (Entity member : group) DestroyOne(member);
    _groupScratch.swap(group);
}

void EntityManager::DestroyEntity(const EntityQuery& query) {
    CheckStructuralChange("DestroyEntity");
    // Works from a snapshot, because destroying rows disturbs the arrays being matched. An entity
    // already destroyed through an earlier one's group is ignored when its turn comes.
    std::vector<Entity> doomed = query.ToEntityArray();
    for (Entity e : doomed) DestroyEntity(e);
}

void EntityManager::SetEnabled(Entity e, bool enabled) {
    RequireExists(e, "SetEnabled");
    auto apply = [&](Entity member) {
        if (!Exists(member)) return;
        if (enabled)
            RemoveComponentRaw(member, _disabledType);
        else
            AddComponentRaw(member, _disabledType, nullptr, false);
    };
    const auto* group = TryGetComponent<LinkedEntityGroup>(e);
    if (!group) {
        apply(e);
        return;
    }
    // Moving members between archetypes moves the root's list too: walk a copy.
    LinkedEntityGroup::List members;
    members.swap(_groupScratch);
    members.assign(group->Entities.begin(), group->Entities.end());
    for (Entity member : members) apply(member);
    _groupScratch.swap(members);
}

// Copies one entity without following its group or remapping references; InstantiateGroup does the
// remapping once every member has a copy.
Entity EntityManager::CopyOne(Entity original, uint32_t dstArchetype) {
    Archetype& dst = *_archetypes[dstArchetype];
    uint32_t row = dst.PushRowUninitialised(Entity::Null());
    Entity copy = NewHandle(dstArchetype, row);
    dst.MutableEntities()[row] = copy;
    // Read the source slot after the push: the destination may be the source's own archetype.
    const Location& src = _slots[original.Index];
    dst.ConstructFrom(row, *_archetypes[src.Archetype], src.Row, true);
    return copy;
}

Entity EntityManager::Instantiate(Entity original) {
    RequireExists(original, "Instantiate");
    CheckStructuralChange("Instantiate");
    const uint32_t srcArchetype = _slots[original.Index].Archetype;
    if (_archetypes[srcArchetype]->Has(_groupType)) return InstantiateGroup(original);
    // One row of InstantiatePlain, without its loops: creating entities one by one is common.
    // The copy's archetype differs from the template's by the Prefab tag at most, so their
    // columns line up.
    const uint32_t dstArchetype = ArchetypeWithout(srcArchetype, _prefabType);
    Archetype& dst = *_archetypes[dstArchetype];
    // The handle is made before the row exists, so it records the current count as its row: with 5
    // rows present, the new one is row 5. Nothing may add or remove rows in `dst` between this
    // line and the push.
    const Entity copy = NewHandle(dstArchetype, dst.Count());
    const uint32_t row = dst.PushRowUninitialised(copy);
    assert(dst.SameColumns(*_archetypes[srcArchetype]) && "a tag has no column");
    dst.CopyRowFromTwin(row, *_archetypes[srcArchetype], _slots[original.Index].Row);
    if (dst.HasEntityRefs()) dst.RemapRow(row, SingleRemap(original, copy));
    return copy;
}

void EntityManager::Instantiate(Entity original, std::span<Entity> copies) {
    RequireExists(original, "Instantiate");
    CheckStructuralChange("Instantiate");
    if (!_archetypes[_slots[original.Index].Archetype]->Has(_groupType)) {
        InstantiatePlain(original, copies);
        return;
    }
    for (Entity& copy : copies) copy = InstantiateGroup(original);
}

void EntityManager::InstantiatePlain(Entity original, std::span<Entity> copies) {
    const auto n = static_cast<uint32_t>(copies.size());
    const uint32_t srcArchetype = _slots[original.Index].Archetype;
    const uint32_t dstArchetype = ArchetypeWithout(srcArchetype, _prefabType);
    Archetype& dst = *_archetypes[dstArchetype];
    const uint32_t first = dst.PushRowsUninitialised(n);
    // Read the source row after the push: the destination may be the source's own archetype.
    dst.ConstructCopies(first, n, *_archetypes[srcArchetype], _slots[original.Index].Row);
    Entity* rows = dst.MutableEntities() + first;
    // Writes each handle to the entity column, the caller's span and, through NewHandle, the slot.
    // With `first` 10 and `n` 3, the copies take rows 10, 11 and 12. Remapping follows because it
    // needs these handles.
    for (uint32_t i = 0; i < n; ++i) rows[i] = copies[i] = NewHandle(dstArchetype, first + i);
    if (!dst.HasEntityRefs()) return;
    for (uint32_t i = 0; i < n; ++i) dst.RemapRow(first + i, SingleRemap(original, copies[i]));
}

Entity EntityManager::InstantiateGroup(Entity original) {
    // The template's members, listed before any copy is made: copying moves rows, the template's
    // list among them. The lists are the manager's, kept for their memory.
    std::vector<Entity>& sources = _instantiating.sources;
    std::vector<std::pair<Entity, Entity>>& pairs = _instantiating.pairs;
    std::vector<Entity>& copies = _instantiating.copies;
    sources.clear();
    const LinkedEntityGroup::List& group = GetComponent<LinkedEntityGroup>(original).Entities;
    // The root must be among the sources even if its list omits it, otherwise Map(original) below
    // would return the template instead of its copy.
    if (std::find(group.begin(), group.end(), original) == group.end()) sources.push_back(original);
    for (Entity member : group)
        if (Exists(member)) sources.push_back(member);

    pairs.clear();
    for (Entity source : sources)
        pairs.emplace_back(source,
                           CopyOne(source, ArchetypeWithout(_slots[source.Index].Archetype, _prefabType)));

    copies.clear();
    for (auto& [source, copy] : pairs) copies.push_back(copy);
    GroupRemap remap(pairs);
    Entity root = remap.Map(original);
    // Remapping waits until all copies exist, since a member may refer to one copied after it.
    // References to entities outside the group keep their handles.
    for (Entity copy : copies) {
        const Location& slot = _slots[copy.Index];
        Archetype& a = *_archetypes[slot.Archetype];
        if (a.HasEntityRefs()) a.RemapRow(slot.Row, remap);
    }
    // The root copy lists exactly the copies, root first; dead template members are left out.
    auto& rootGroup = GetComponent<LinkedEntityGroup>(root).Entities;
    rootGroup.clear();
    rootGroup.push_back(root);
    for (Entity copy : copies)
        if (copy != root) rootGroup.push_back(copy);
    return root;
}

EntityQuery EntityManager::CreateQuery(const QueryDesc& desc) {
    return EntityQuery(QueryDataFor(desc));
}

Detail::QueryData* EntityManager::QueryDataFor(const QueryDesc& desc) {
    // Linear search, so each distinct description adds to the cost of CreateQuery. The data is
    // held by pointer because EntityQuery handles keep its raw address while this vector grows.
    for (auto& q : _queries)
        if (q->Desc == desc) return q.get();
    auto data = std::make_unique<Detail::QueryData>();
    data->Desc = desc;
    data->Owner = this;
    data->IterationDepth = &_iterationDepth;
    _queries.push_back(std::move(data));
    return _queries.back().get();
}

EntityQuery EntityManager::SingletonQuery(ComponentTypeId type) {
    // Indexed directly by type id: asking for type 7 with 3 entries grows the table to 8, the new
    // ones null until first used. The query data itself comes from the same cache as CreateQuery.
    if (_singletonQueries.size() <= type) _singletonQueries.resize(size_t(type) + 1, nullptr);
    if (!_singletonQueries[type]) {
        QueryDesc desc;
        desc.All.Set(type);
        _singletonQueries[type] = QueryDataFor(desc);
    }
    return EntityQuery(_singletonQueries[type]);
}

}  // namespace Engine::Ecs

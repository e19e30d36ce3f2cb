// All entities that have exactly the same set of component types, stored column-wise: one
// contiguous array per non-tag component, all indexed by row, plus the array of entities. Queries
// walk these arrays directly. Rows are kept packed: removing a row moves the last row into it.
// Internal to EntityManager; systems see archetypes only through EntityQuery chunks.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/ecs/Entity.h"
#include "engine/ecs/detail/ComponentMask.h"
#include "engine/ecs/detail/ComponentType.h"

namespace Engine::Ecs {

class Archetype {
public:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;

    Archetype(uint32_t index, const ComponentMask& mask);
    ~Archetype();
    Archetype(const Archetype&) = delete;
    Archetype& operator=(const Archetype&) = delete;

    uint32_t Index() const { return _index; }
    const ComponentMask& Mask() const { return _mask; }
    bool Has(ComponentTypeId type) const { return _mask.Has(type); }
    /// Some component of this archetype holds entity handles.
    bool HasEntityRefs() const { return _hasEntityRefs; }
    uint32_t Count() const { return _count; }
    const Entity* Entities() const { return _entities.data(); }

    /// The column of a non-tag component, or null when the archetype lacks it (or it is a tag).
    void* ColumnData(ComponentTypeId type) const {
        int16_t c = _columnOf[type];
        return c < 0 ? nullptr : _columns[static_cast<size_t>(c)].data;
    }
    void* At(ComponentTypeId type, uint32_t row) const {
        int16_t c = _columnOf[type];
        if (c < 0) return nullptr;
        const Column& col = _columns[static_cast<size_t>(c)];
        return col.data + col.size * row;
    }

    /// Appends a row for `e` whose component memory is not yet constructed: the caller constructs
    /// every column element of the new row.
    uint32_t PushRowUninitialised(Entity e) {
        if (_count == _capacity) Grow(std::max<uint32_t>(16, _capacity * 2));
        _entities[_count] = e;
        return _count++;
    }
    /// Appends `count` rows whose entities and components the caller fills; returns the first.
    uint32_t PushRowsUninitialised(uint32_t count);
    /// The entity of every row, for the owner to write the handles of new rows.
    Entity* MutableEntities() { return _entities.data(); }
    /// Destroys the row's components and fills the hole with the last row. Returns the entity that
    /// now sits at `row`, or Null when the removed row was the last one.
    Entity RemoveRow(uint32_t row) {
        const uint32_t last = _count - 1;
        for (Column& col : _columns) {
            if (!col.trivial) {
                RemoveNonTrivial(col, row, last);
                continue;
            }
            if (row != last)
                CopyBytes(col.data + size_t(col.size) * row, col.data + size_t(col.size) * last, col.size);
        }
        _count = last;
        if (row == last) return Entity::Null();
        _entities[row] = _entities[last];
        return _entities[row];
    }
    /// Constructs row `dstRow` of this archetype from row `srcRow` of `src`: shared components are
    /// moved (or copied when `copy`), the others default-constructed. `skip` is left unconstructed.
    void ConstructFrom(uint32_t dstRow, Archetype& src, uint32_t srcRow, bool copy,
                       ComponentTypeId skip = kNoType);
    /// Constructs rows [firstRow, firstRow + count) as copies of row `srcRow` of `src` (which may
    /// be this archetype, with srcRow outside the range); components `src` lacks are
    /// default-constructed.
    void ConstructCopies(uint32_t firstRow, uint32_t count, const Archetype& src, uint32_t srcRow);
    /// Whether `other` has the same component columns (it may differ in tags).
    bool SameColumns(const Archetype& other) const;
    /// Constructs row `row` as a copy of row `srcRow` of `twin`, an archetype with the same columns
    /// (SameColumns): one copy per column, no lookups. The fast path of copying a template.
    void CopyRowFromTwin(uint32_t row, const Archetype& twin, uint32_t srcRow) {
        for (size_t c = 0; c < _columns.size(); ++c) {
            const Column& col = _columns[c];
            const std::byte* from = twin._columns[c].data + size_t(col.size) * srcRow;
            std::byte* at = col.data + size_t(col.size) * row;
            if (col.trivial)
                CopyBytes(at, from, col.size);
            else
                col.info->CopyConstruct(at, from);
        }
    }
    /// Rewrites the entity handles held by the components of `row`.
    void RemapRow(uint32_t row, const EntityRemap& remap);
    void Reserve(uint32_t capacity);

    /// Cached archetype transitions (kNone until first computed).
    uint32_t& AddEdge(ComponentTypeId type) { return Edges(_addEdges)[type]; }
    uint32_t& RemoveEdge(ComponentTypeId type) { return Edges(_removeEdges)[type]; }
    /// The cached transition, or kNone when not computed yet.
    uint32_t KnownRemoveEdge(ComponentTypeId type) const {
        return _removeEdges.empty() ? kNone : _removeEdges[type];
    }

    static constexpr ComponentTypeId kNoType = 0xFFFF;

private:
    struct Column {
        ComponentTypeId type;
        bool trivial;   // copied and relocated as bytes
        uint32_t size;  // of one element
        const ComponentTypeInfo* info;
        std::byte* data = nullptr;
    };
    void Grow(uint32_t capacity);
    static void RemoveNonTrivial(Column& col, uint32_t row, uint32_t last);
    /// memcpy whose usual sizes compile to a few moves instead of a call.
    static void CopyBytes(std::byte* at, const std::byte* from, uint32_t size) {
        switch (size) {
            case 4:
                std::memcpy(at, from, 4);
                return;
            case 8:
                std::memcpy(at, from, 8);
                return;
            case 12:
                std::memcpy(at, from, 12);
                return;
            case 16:
                std::memcpy(at, from, 16);
                return;
            case 32:
                std::memcpy(at, from, 32);
                return;
            default:
                std::memcpy(at, from, size);
        }
    }
    /// The column of `src` holding the same type as our column `c`, or null.
    const Column* SourceColumn(const Archetype& src, size_t c) const {
        // Archetypes that differ by tags only (a template and its copies) line their columns up.
        const ComponentTypeId type = _columns[c].type;
        if (c < src._columns.size() && src._columns[c].type == type) return &src._columns[c];
        const int16_t k = src._columnOf[type];
        return k < 0 ? nullptr : &src._columns[static_cast<size_t>(k)];
    }
    static std::vector<uint32_t>& Edges(std::vector<uint32_t>& edges) {
        if (edges.empty()) edges.assign(kMaxComponentTypes, kNone);
        return edges;
    }

    uint32_t _index;
    ComponentMask _mask;
    bool _hasEntityRefs = false;
    std::vector<Column> _columns;
    std::array<int16_t, kMaxComponentTypes> _columnOf;
    std::vector<Entity> _entities;  // sized to the capacity; the first _count are rows
    uint32_t _count = 0;
    uint32_t _capacity = 0;
    std::vector<uint32_t> _addEdges, _removeEdges;
};

}  // namespace Engine::Ecs

// All entities that have exactly the same set of component types, stored column-wise: one
// contiguous array per non-tag component, all indexed by row, plus the array of entities. Queries
// walk these arrays directly. Rows are kept packed: removing a row moves the last row into it.
// Internal to EntityManager; systems see archetypes only through EntityQuery chunks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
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
    uint32_t Count() const { return static_cast<uint32_t>(_entities.size()); }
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
        return col.data + col.info->Size * row;
    }

    /// Appends a row for `e` whose component memory is not yet constructed: the caller constructs
    /// every column element of the new row (ConstructDefaults helps).
    uint32_t PushRowUninitialised(Entity e);
    /// Default-constructs every column element of `row`.
    void ConstructDefaults(uint32_t row);
    /// Destroys the row's components and fills the hole with the last row. Returns the entity that
    /// now sits at `row`, or Null when the removed row was the last one.
    Entity RemoveRow(uint32_t row);
    /// Constructs row `dstRow` of this archetype from row `srcRow` of `src`: shared components are
    /// moved (or copied when `copy`), the others default-constructed. `skip` is left unconstructed.
    void ConstructFrom(uint32_t dstRow, Archetype& src, uint32_t srcRow, bool copy,
                       ComponentTypeId skip = kNoType);
    /// Rewrites the entity handles held by the components of `row`.
    void RemapRow(uint32_t row, const EntityRemap& remap);
    void Reserve(uint32_t capacity);

    /// Cached archetype transitions (kNone until first computed).
    uint32_t& AddEdge(ComponentTypeId type) { return Edges(_addEdges)[type]; }
    uint32_t& RemoveEdge(ComponentTypeId type) { return Edges(_removeEdges)[type]; }

    static constexpr ComponentTypeId kNoType = 0xFFFF;

private:
    struct Column {
        ComponentTypeId type;
        const ComponentTypeInfo* info;
        std::byte* data = nullptr;
    };
    void Grow(uint32_t capacity);
    static std::vector<uint32_t>& Edges(std::vector<uint32_t>& edges) {
        if (edges.empty()) edges.assign(kMaxComponentTypes, kNone);
        return edges;
    }

    uint32_t _index;
    ComponentMask _mask;
    bool _hasEntityRefs = false;
    std::vector<Column> _columns;
    std::array<int16_t, kMaxComponentTypes> _columnOf;
    std::vector<Entity> _entities;
    uint32_t _capacity = 0;
    std::vector<uint32_t> _addEdges, _removeEdges;
};

}  // namespace Engine::Ecs

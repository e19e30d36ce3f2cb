/*
 * Stores the components of entities that share one set of types, as one array per type with a row
 * for each entity. Rows are raw memory at first: PushRowsUninitialised hands them out, and
 * ConstructFrom or ConstructCopies must fill them before anything moves or destroys them, since
 * Grow and the destructor treat every counted row as constructed. Trivial types are copied as
 * bytes; the others go through the functions in their ComponentTypeInfo. Growing replaces the
 * arrays, so a pointer into a column does not survive it.
 */
#include "engine/ecs/detail/Archetype.h"

#include <cstring>

namespace Engine::Ecs {
namespace {
std::byte* Allocate(const ComponentTypeInfo& info, uint32_t capacity) {
    return static_cast<std::byte*>(::operator new(info.Size* capacity, std::align_val_t(info.Align)));
}
// The alignment must be the one given to Allocate. Data is null for a column that never had
// capacity.
void Free(const ComponentTypeInfo& info, std::byte* data) {
    if (data) ::operator delete(data, std::align_val_t(info.Align));
}

// Copies `count` elements of `size` bytes from `from` to consecutive slots at `at`. The sizes of
// the usual components get a copy of known size, which compiles to a few moves instead of a call.
template <size_t N>
void FillN(std::byte* at, const std::byte* from, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) std::memcpy(at + N * i, from, N);
}
void Fill(std::byte* at, const std::byte* from, size_t size, uint32_t count) {
    switch (size) {
        case 4:
            return FillN<4>(at, from, count);
        case 8:
            return FillN<8>(at, from, count);
        case 12:
            return FillN<12>(at, from, count);
        case 16:
            return FillN<16>(at, from, count);
        case 24:
            return FillN<24>(at, from, count);
        case 32:
            return FillN<32>(at, from, count);
        default:
            for (uint32_t i = 0; i < count; ++i) std::memcpy(at + size * i, from, size);
    }
}
}  // namespace

// Types of size 0 stay in the mask but get no column, and their _columnOf remains -1. If the mask
// yields a 12-byte type, an empty one and a 16-byte one, their entries are 0, -1 and 1.
Archetype::Archetype(uint32_t index, const ComponentMask& mask) : _index(index), _mask(mask) {
    _columnOf.fill(-1);
    mask.ForEach([&](ComponentTypeId type) {
        const ComponentTypeInfo& info = GetComponentTypeInfo(type);
        _hasEntityRefs = _hasEntityRefs || info.HasEntityRefs;
        if (info.Size == 0) return;
        _columnOf[type] = static_cast<int16_t>(_columns.size());
        _columns.push_back({type, info.Trivial, static_cast<uint32_t>(info.Size), &info, nullptr});
    });
}

Archetype::~Archetype() {
    for (Column& col : _columns) {
        if (!col.info->Trivial)
            for (uint32_t row = 0; row < Count(); ++row) col.info->Destroy(col.data + col.info->Size * row);
        Free(*col.info, col.data);
    }
}

// At capacity 8, a request for 9 rows grows to 16, and a request for 40 grows to exactly 40.
void Archetype::Reserve(uint32_t capacity) {
    // Geometric growth: reserving one more row at a time must not copy the columns every time.
    if (capacity > _capacity) Grow(std::max(capacity, _capacity * 2));
}

void Archetype::Grow(uint32_t capacity) {
    const uint32_t count = Count();
    for (Column& col : _columns) {
        const ComponentTypeInfo& info = *col.info;
        std::byte* data = Allocate(info, capacity);
        if (info.Trivial) {
            // An empty column may have no array yet, and memcpy must not be given a null source.
            if (count) std::memcpy(data, col.data, info.Size * count);
        } else {
            for (uint32_t row = 0; row < count; ++row) {
                info.MoveConstruct(data + info.Size * row, col.data + info.Size * row);
                info.Destroy(col.data + info.Size * row);
            }
        }
        Free(info, col.data);
        col.data = data;
    }
    // Sized to the capacity, not the row count; entries from the count upwards are spare.
    _entities.resize(capacity);
    _capacity = capacity;
}

// Reserve comes before the count is raised, so Grow moves only rows that are constructed. With 5
// rows and a count of 3 it returns 5, and rows 5 to 7 are the caller's to fill.
uint32_t Archetype::PushRowsUninitialised(uint32_t count) {
    Reserve(_count + count);
    const uint32_t first = _count;
    _count += count;
    return first;
}

// Fills the hole with the last row: removing row 1 of 5 moves row 4 into it. The row count and the
// trivial columns are left to the caller.
void Archetype::RemoveNonTrivial(Column& col, uint32_t row, uint32_t last) {
    const ComponentTypeInfo& info = *col.info;
    std::byte* hole = col.data + size_t(col.size) * row;
    info.Destroy(hole);
    // The last row has just been destroyed, so there is nothing to move.
    if (row == last) return;
    std::byte* tail = col.data + size_t(col.size) * last;
    info.MoveConstruct(hole, tail);
    info.Destroy(tail);
}

// Fills a raw row by constructing, not assigning. Types the source lacks are default-constructed,
// and the column of `skip` stays raw for the caller to construct. After a move the source row
// still holds moved-from values that need destroying.
void Archetype::ConstructFrom(uint32_t dstRow, Archetype& src, uint32_t srcRow, bool copy,
                              ComponentTypeId skip) {
    for (size_t c = 0; c < _columns.size(); ++c) {
        const Column& col = _columns[c];
        if (col.type == skip) continue;
        const ComponentTypeInfo& info = *col.info;
        std::byte* at = col.data + size_t(col.size) * dstRow;
        const Column* from = SourceColumn(src, c);
        if (!from) {
            info.DefaultConstruct(at);
            continue;
        }
        std::byte* value = from->data + size_t(col.size) * srcRow;
        if (col.trivial)
            CopyBytes(at, value, col.size);
        else if (copy)
            info.CopyConstruct(at, value);
        else
            info.MoveConstruct(at, value);
    }
}

// Fills `count` consecutive raw rows from one source row, column by column, so that trivial types
// can use Fill.
void Archetype::ConstructCopies(uint32_t firstRow, uint32_t count, const Archetype& src, uint32_t srcRow) {
    for (size_t c = 0; c < _columns.size(); ++c) {
        const Column& col = _columns[c];
        const ComponentTypeInfo& info = *col.info;
        std::byte* at = col.data + size_t(col.size) * firstRow;
        const Column* from = SourceColumn(src, c);
        if (!from) {
            for (uint32_t i = 0; i < count; ++i) info.DefaultConstruct(at + info.Size * i);
            continue;
        }
        const std::byte* value = from->data + size_t(col.size) * srcRow;
        if (col.trivial) {
            Fill(at, value, col.size, count);
        } else {
            for (uint32_t i = 0; i < count; ++i) info.CopyConstruct(at + info.Size * i, value);
        }
    }
}

// Compares columns, not masks: two archetypes that differ only in types of size 0 are equal here.
bool Archetype::SameColumns(const Archetype& other) const {
    if (_columns.size() != other._columns.size()) return false;
    for (size_t c = 0; c < _columns.size(); ++c)
        if (_columns[c].type != other._columns[c].type) return false;
    return true;
}

void Archetype::RemapRow(uint32_t row, const EntityRemap& remap) {
    for (Column& col : _columns)
        if (col.info->HasEntityRefs) col.info->Remap(col.data + col.info->Size * row, remap);
}

}  // namespace Engine::Ecs

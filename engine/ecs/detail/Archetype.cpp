#include "engine/ecs/detail/Archetype.h"

#include <algorithm>
#include <cstring>

namespace Engine::Ecs {
namespace {
std::byte* Allocate(const ComponentTypeInfo& info, uint32_t capacity) {
    return static_cast<std::byte*>(::operator new(info.Size* capacity, std::align_val_t(info.Align)));
}
void Free(const ComponentTypeInfo& info, std::byte* data) {
    if (data) ::operator delete(data, std::align_val_t(info.Align));
}
}  // namespace

Archetype::Archetype(uint32_t index, const ComponentMask& mask) : _index(index), _mask(mask) {
    _columnOf.fill(-1);
    mask.ForEach([&](ComponentTypeId type) {
        const ComponentTypeInfo& info = GetComponentTypeInfo(type);
        _hasEntityRefs = _hasEntityRefs || info.HasEntityRefs;
        if (info.Size == 0) return;
        _columnOf[type] = static_cast<int16_t>(_columns.size());
        _columns.push_back({type, &info, nullptr});
    });
}

Archetype::~Archetype() {
    for (Column& col : _columns) {
        if (!col.info->Trivial)
            for (uint32_t row = 0; row < Count(); ++row) col.info->Destroy(col.data + col.info->Size * row);
        Free(*col.info, col.data);
    }
}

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
    _entities.reserve(capacity);
    _capacity = capacity;
}

uint32_t Archetype::PushRowUninitialised(Entity e) {
    if (Count() == _capacity) Grow(std::max<uint32_t>(16, _capacity * 2));
    _entities.push_back(e);
    return Count() - 1;
}

void Archetype::ConstructDefaults(uint32_t row) {
    for (Column& col : _columns) {
        col.info->DefaultConstruct(col.data + col.info->Size * row);
    }
}

Entity Archetype::RemoveRow(uint32_t row) {
    const uint32_t last = Count() - 1;
    for (Column& col : _columns) {
        const ComponentTypeInfo& info = *col.info;
        std::byte* hole = col.data + info.Size * row;
        std::byte* tail = col.data + info.Size * last;
        if (info.Trivial) {
            if (row != last) std::memcpy(hole, tail, info.Size);
            continue;
        }
        info.Destroy(hole);
        if (row != last) {
            info.MoveConstruct(hole, tail);
            info.Destroy(tail);
        }
    }
    _entities[row] = _entities[last];
    _entities.pop_back();
    return row == last ? Entity::Null() : _entities[row];
}

void Archetype::ConstructFrom(uint32_t dstRow, Archetype& src, uint32_t srcRow, bool copy,
                              ComponentTypeId skip) {
    for (Column& col : _columns) {
        if (col.type == skip) continue;
        const ComponentTypeInfo& info = *col.info;
        std::byte* at = col.data + info.Size * dstRow;
        void* from = src.At(col.type, srcRow);
        if (!from) {
            info.DefaultConstruct(at);
        } else if (info.Trivial) {
            std::memcpy(at, from, info.Size);
        } else if (copy) {
            info.CopyConstruct(at, from);
        } else {
            info.MoveConstruct(at, from);
        }
    }
}

void Archetype::RemapRow(uint32_t row, const EntityRemap& remap) {
    for (Column& col : _columns)
        if (col.info->HasEntityRefs) col.info->Remap(col.data + col.info->Size * row, remap);
}

}  // namespace Engine::Ecs

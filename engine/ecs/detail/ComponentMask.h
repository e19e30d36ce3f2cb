// A set of component type ids: the signature of an archetype and the filters of a query.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "engine/ecs/detail/ComponentType.h"

namespace Engine::Ecs {

// Keeps one bit per component type id in an array of 64-bit words, so the set tests work on whole
// words. The upper bits of an id choose the word and the low six the bit: id 70 is bit 6 of word
// 1. Ids must be below kMaxComponentTypes, as no method checks the range.
class ComponentMask {
public:
    void Set(ComponentTypeId id) { _words[id >> 6] |= Bit(id); }
    void Clear(ComponentTypeId id) { _words[id >> 6] &= ~Bit(id); }
    bool Has(ComponentTypeId id) const { return (_words[id >> 6] & Bit(id)) != 0; }

    // An empty `other` is contained in every mask.
    bool ContainsAll(const ComponentMask& other) const {
        for (size_t i = 0; i < kWords; ++i)
            if ((_words[i] & other._words[i]) != other._words[i]) return false;
        return true;
    }
    // An empty mask on either side gives false.
    bool Intersects(const ComponentMask& other) const {
        for (size_t i = 0; i < kWords; ++i)
            if (_words[i] & other._words[i]) return true;
        return false;
    }
    bool Empty() const {
        for (uint64_t w : _words)
            if (w) return false;
        return true;
    }
    ComponentMask With(ComponentTypeId id) const {
        ComponentMask m = *this;
        m.Set(id);
        return m;
    }
    ComponentMask Without(ComponentTypeId id) const {
        ComponentMask m = *this;
        m.Clear(id);
        return m;
    }
    /// Calls f(id) for every member in increasing id order.
    template <typename F>
    void ForEach(F&& f) const {
        // Clearing the lowest set bit each round ends the loop at zero, where __builtin_ctzll is
        // undefined. A second word of binary 101 yields ids 64 and 66.
        for (size_t i = 0; i < kWords; ++i)
            for (uint64_t w = _words[i]; w; w &= w - 1)
                f(static_cast<ComponentTypeId>(i * 64 + static_cast<size_t>(__builtin_ctzll(w))));
    }
    size_t Hash() const {
        size_t h = 0;
        for (uint64_t w : _words) h = h * 1000003u ^ std::hash<uint64_t>()(w);
        return h;
    }
    bool operator==(const ComponentMask&) const = default;

private:
    static constexpr size_t kWords = kMaxComponentTypes / 64;
    static constexpr uint64_t Bit(ComponentTypeId id) { return uint64_t(1) << (id & 63); }
    std::array<uint64_t, kWords> _words{};
};

struct ComponentMaskHash {
    size_t operator()(const ComponentMask& m) const { return m.Hash(); }
};

}  // namespace Engine::Ecs

// Generation-checked slots: the storage behind the engine's handles (entities, materials). A slot
// holds one value; a handle is the slot's index plus the generation the slot had when the value
// went in. Releasing a slot bumps its generation, so every copy of an old handle reads as stale
// from then on, even after the slot is reused. Released slots are reused last-released first
// through a free list threaded through the slots themselves, so allocating and releasing cost
// O(1) and touch one slot; the slot array only grows.
#pragma once

#include <cstdint>
#include <vector>

namespace Engine {

template <typename T>
class SlotPool {
public:
    /// Generation 0 is never handed out: handles use it for "no value".
    static constexpr uint32_t kNullGeneration = 0;

    /// Takes a free slot (or adds one) and returns its index; its value is reset to T{} and its
    /// generation is Generation(index).
    uint32_t Allocate() {
        uint32_t index;
        if (_freeHead != kNone) {
            index = _freeHead;
            _freeHead = _slots[index].next;
        } else {
            index = static_cast<uint32_t>(_slots.size());
            _slots.emplace_back();
        }
        Slot& s = _slots[index];
        s.next = kLive;
        s.value = T{};
        ++_live;
        return index;
    }
    /// The slot's value is reset to T{}, its generation bumped and the slot put on the free list.
    /// Releasing a slot that is not live does nothing.
    void Release(uint32_t index) {
        if (!IsLive(index)) return;
        Slot& s = _slots[index];
        s.value = T{};
        if (++s.generation == kNullGeneration) s.generation = 1;
        s.next = _freeHead;
        _freeHead = index;
        --_live;
    }
    /// Releases every live slot (every handle given out so far reads as stale).
    void Clear() {
        for (uint32_t i = static_cast<uint32_t>(_slots.size()); i-- > 0;) Release(i);
    }
    void Reserve(uint32_t slots) { _slots.reserve(slots); }

    /// Whether a handle (index, generation) names a live value.
    bool Contains(uint32_t index, uint32_t generation) const {
        return index < _slots.size() && _slots[index].generation == generation && _slots[index].next == kLive;
    }
    bool IsLive(uint32_t index) const { return index < _slots.size() && _slots[index].next == kLive; }
    /// The current generation of a slot (index below SlotCount()).
    uint32_t Generation(uint32_t index) const { return _slots[index].generation; }

    /// The value of a live handle, or null for a stale or unknown one.
    T* Get(uint32_t index, uint32_t generation) {
        return Contains(index, generation) ? &_slots[index].value : nullptr;
    }
    const T* Get(uint32_t index, uint32_t generation) const {
        return Contains(index, generation) ? &_slots[index].value : nullptr;
    }
    /// The value of slot `index` unchecked: the caller knows it is live.
    T& operator[](uint32_t index) { return _slots[index].value; }
    const T& operator[](uint32_t index) const { return _slots[index].value; }

    /// Live values.
    uint32_t Count() const { return _live; }
    /// Slots made so far, live or free.
    uint32_t SlotCount() const { return static_cast<uint32_t>(_slots.size()); }

private:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;  // end of the free list
    static constexpr uint32_t kLive = 0xFFFFFFFEu;  // `next` of a slot in use
    struct Slot {
        uint32_t generation = 1;
        uint32_t next = kNone;
        T value{};
    };

    std::vector<Slot> _slots;
    uint32_t _freeHead = kNone;
    uint32_t _live = 0;
};

}  // namespace Engine

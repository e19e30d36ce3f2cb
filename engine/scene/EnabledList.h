// The instances of one type that are enabled on active objects (cameras, lights, renderers,
// animators, canvases, navigation surfaces and agents, ...), in the order they were enabled (so that
// "the first camera" or "the active light" is stable from run to run). Each instance holds an
// Entry: Add in OnEnable, Remove in OnDisable; destroying the instance removes it too, so the list
// never holds a dangling pointer. Removal is linear in the list's length.
//
// The lists belong to the run (EnabledLists is a part of the run's state): an instance is listed in
// the run it was enabled in, and must not outlive that run.
//
// Walk(fn) visits the instances in order and tolerates what the visits do to the list: an instance
// removed during a walk leaves a gap (null in All()) until the outermost walk ends, so no visit
// reaches a removed instance; one added during a walk waits for the next walk.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/CurrentRun.h"

namespace Engine {

/// Every instance list of one run, one per listed type, made on first use.
class EnabledLists {
public:
    template <typename T>
    struct List;

    template <typename T>
    List<T>& Of() {
        const size_t slot = SlotOf<T>();
        if (slot >= _lists.size()) _lists.resize(slot + 1);
        if (!_lists[slot]) _lists[slot] = std::make_unique<List<T>>();
        return static_cast<List<T>&>(*_lists[slot]);
    }

private:
    struct AnyList {
        virtual ~AnyList() = default;
    };

    template <typename T>
    static size_t SlotOf() {
        static const size_t slot = s_slots++;
        return slot;
    }
    static inline size_t s_slots = 0;

    std::vector<std::unique_ptr<AnyList>> _lists;  // by slot; null where that type is not used yet
};

template <typename T>
struct EnabledLists::List : EnabledLists::AnyList {
    std::vector<T*> items;
    int walks = 0;  // walks in progress: removals leave gaps until the last one ends
};

template <typename T>
class EnabledList {
public:
    /// The listed instances of the current run. During a walk, removed ones read as null.
    static const std::vector<T*>& All() { return Current().items; }

    /// Calls `visit(T&)` for each instance listed when the walk starts, in order, skipping those
    /// removed meanwhile. Walks may nest.
    template <typename Visit>
    static void Walk(Visit&& visit) {
        EnabledLists::List<T>& list = Current();
        WalkScope scope(list);
        const size_t count = list.items.size();
        for (size_t i = 0; i < count; ++i)
            if (T* item = list.items[i]) visit(*item);
    }

    class Entry {
    public:
        Entry() = default;
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;
        ~Entry() { Remove(); }

        /// Lists `item` at the end, unless this entry already lists it.
        void Add(T* item) {
            if (_item) return;
            _list = &Current();
            _list->items.push_back(item);
            _item = item;
        }
        void Remove() {
            if (!_item) return;
            std::vector<T*>& items = _list->items;
            auto it = std::find(items.begin(), items.end(), _item);
            if (_list->walks > 0)
                *it = nullptr;
            else
                items.erase(it);
            _item = nullptr;
            _list = nullptr;
        }
        bool IsListed() const { return _item != nullptr; }

    private:
        T* _item = nullptr;
        EnabledLists::List<T>* _list = nullptr;  // the run's list it was added to
    };

private:
    static EnabledLists::List<T>& Current() { return CurrentRun<EnabledLists>::Get().template Of<T>(); }

    class WalkScope {
    public:
        explicit WalkScope(EnabledLists::List<T>& list) : _list(list) { ++_list.walks; }
        ~WalkScope() {
            if (--_list.walks == 0) std::erase(_list.items, nullptr);
        }
        WalkScope(const WalkScope&) = delete;
        WalkScope& operator=(const WalkScope&) = delete;

    private:
        EnabledLists::List<T>& _list;
    };
};

}  // namespace Engine

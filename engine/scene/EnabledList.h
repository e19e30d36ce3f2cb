// The instances of one component type that are enabled on active objects, in the order they were
// enabled (so that "the first camera" or "the active light" is stable from run to run). Each
// instance holds an Entry: Add in OnEnable, Remove in OnDisable; destroying the instance removes it
// too, so the list never holds a dangling pointer. Removal is linear in the list's length.
#pragma once

#include <algorithm>
#include <vector>

namespace Engine {

template <typename T>
class EnabledList {
public:
    static const std::vector<T*>& All() { return Items(); }

    class Entry {
    public:
        Entry() = default;
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;
        ~Entry() { Remove(); }

        /// Lists `item` at the end, unless this entry already lists it.
        void Add(T* item) {
            if (_item) return;
            Items().push_back(item);
            _item = item;
        }
        void Remove() {
            if (!_item) return;
            std::vector<T*>& items = Items();
            items.erase(std::find(items.begin(), items.end(), _item));
            _item = nullptr;
        }
        bool IsListed() const { return _item != nullptr; }

    private:
        T* _item = nullptr;
    };

private:
    static std::vector<T*>& Items() {
        static std::vector<T*> items;
        return items;
    }
};

}  // namespace Engine

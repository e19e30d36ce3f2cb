// A stable sort that allocates nothing (std::stable_sort takes a buffer from the heap): insertion
// sort, O(n) on a sorted or nearly sorted range, O(n^2) at worst. For the short or nearly sorted
// lists that are sorted every frame (canvases, transparent batches, bodies by depth).
#pragma once

#include <iterator>
#include <utility>

namespace Engine {

template <typename It, typename Less>
void InsertionSort(It begin, It end, Less less) {
    if (begin == end) return;
    for (It i = std::next(begin); i != end; ++i) {
        auto value = std::move(*i);
        It j = i;
        for (; j != begin && less(value, *std::prev(j)); --j) *j = std::move(*std::prev(j));
        *j = std::move(value);
    }
}

}  // namespace Engine

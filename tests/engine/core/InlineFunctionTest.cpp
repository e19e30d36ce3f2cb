/*
 * Follows one callable wrapper through its life and through emptiness. The first test counts live
 * captures while a small and a large callable are built, called, moved, replaced and reset to
 * nullptr. The second builds wrappers from four kinds of empty source, then wraps a std::function
 * that has a target.
 */
#include "engine/core/InlineFunction.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <utility>

namespace Engine {
namespace {

// Counts the live copies of what a callable captured, so a missed or a double destruction shows.
struct Tracked {
    explicit Tracked(int& live) : live(&live) { ++live; }
    Tracked(const Tracked& o) : live(o.live) { ++*live; }
    // A moved-from object still runs its destructor, so a move has to count up like a copy.
    Tracked(Tracked&& o) noexcept : live(o.live) { ++*live; }
    ~Tracked() { --*live; }
    int* live;
};

TEST(InlineFunctionTest, SmallAndLargeCapturesCallMoveAndDestroyOnce) {
    int live = 0;
    {
        std::shared_ptr<int> shared = std::make_shared<int>(7);
        InlineFunction<int(int)> small = [t = Tracked(live), shared](int x) { return *shared + x; };
        std::array<char, 200> big{};
        big[0] = 3;
        InlineFunction<int(int)> large = [t = Tracked(live), big](int x) { return big[0] * x; };
        // Temporaries used while wrapping are gone by now, leaving one Tracked in each wrapper.
        EXPECT_EQ(live, 2);
        EXPECT_EQ(small(1), 8);
        EXPECT_EQ(large(2), 6);

        InlineFunction<int(int)> moved = std::move(small);
        EXPECT_FALSE(small);
        EXPECT_EQ(moved(2), 9);
        large = std::move(moved);  // drops the large callable, takes the small one
        EXPECT_EQ(live, 1);
        EXPECT_EQ(large(3), 10);
        // Counts the local pointer and the capture now in large; a capture left behind in a
        // moved-from wrapper would make it 3.
        EXPECT_EQ(shared.use_count(), 2);
        large = nullptr;
        EXPECT_EQ(live, 0);
        EXPECT_EQ(shared.use_count(), 1);
    }
    EXPECT_EQ(live, 0);
}

TEST(InlineFunctionTest, EmptySourcesMakeAnEmptyCallableThatThrowsWhenCalled) {
    const std::function<void()> none;
    void (*null)() = nullptr;
    for (const InlineFunction<void()>& f : {InlineFunction<void()>(), InlineFunction<void()>(nullptr),
                                            InlineFunction<void()>(none), InlineFunction<void()>(null)}) {
        EXPECT_FALSE(f);
        EXPECT_THROW(f(), std::bad_function_call);
    }
    int calls = 0;
    const std::function<void()> some = [&] { ++calls; };
    InlineFunction<void()> wrapped = some;
    wrapped();
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace Engine

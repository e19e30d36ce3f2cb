#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/EnabledList.h"

using Engine::EnabledList;

namespace {

struct Item {
    EnabledList<Item>::Entry listed;
};

std::vector<Item*> Listed() {
    return EnabledList<Item>::All();
}

TEST(EnabledList, KeepsEnableOrderListsOnceAndForgetsTheDestroyed) {
    auto a = std::make_unique<Item>(), b = std::make_unique<Item>(), c = std::make_unique<Item>();
    a->listed.Add(a.get());
    b->listed.Add(b.get());
    c->listed.Add(c.get());
    b->listed.Add(b.get());  // enabled twice: still listed once
    EXPECT_EQ(Listed(), (std::vector<Item*>{a.get(), b.get(), c.get()}));

    a->listed.Remove();
    a->listed.Remove();      // disabled twice: the second does nothing
    a->listed.Add(a.get());  // enabled again: now the last
    EXPECT_EQ(Listed(), (std::vector<Item*>{b.get(), c.get(), a.get()}));

    c.reset();  // destroyed while enabled
    EXPECT_EQ(Listed(), (std::vector<Item*>{b.get(), a.get()}));
    EXPECT_FALSE(Item{}.listed.IsListed());
    a.reset();
    b.reset();
    EXPECT_TRUE(Listed().empty());
}

// A walk visits what was listed when it began; a visit may unlist any item (itself, one visited,
// one still to come) or list new ones, and the walk reaches no unlisted item and none listed since.
TEST(EnabledList, AWalkToleratesWhatItsVisitsDoToTheList) {
    Engine::RunPart<Engine::EnabledLists> run;
    auto a = std::make_unique<Item>(), b = std::make_unique<Item>(), c = std::make_unique<Item>(),
         d = std::make_unique<Item>();
    std::unique_ptr<Item> late;
    for (Item* i : {a.get(), b.get(), c.get(), d.get()}) i->listed.Add(i);
    std::vector<Item*> visited;
    EnabledList<Item>::Walk([&](Item& item) {
        visited.push_back(&item);
        if (&item == a.get()) {
            c.reset();  // destroyed before its turn
            late = std::make_unique<Item>();
            late->listed.Add(late.get());
        }
        if (&item == b.get()) {
            b->listed.Remove();  // unlists itself
            a->listed.Remove();  // and one already visited
            EXPECT_EQ(Listed(), (std::vector<Item*>{nullptr, nullptr, nullptr, d.get(), late.get()}))
                << "gaps until the walk ends";
        }
    });
    EXPECT_EQ(visited, (std::vector<Item*>{a.get(), b.get(), d.get()}));
    EXPECT_EQ(Listed(), (std::vector<Item*>{d.get(), late.get()}));
}

TEST(EnabledList, NestedWalksCloseTheGapsOnceTheOutermostEnds) {
    Engine::RunPart<Engine::EnabledLists> run;
    Item a, b;
    a.listed.Add(&a);
    b.listed.Add(&b);
    int inner = 0;
    EnabledList<Item>::Walk([&](Item& item) {
        if (&item != &a) return;
        EnabledList<Item>::Walk([&](Item&) { ++inner; });
        a.listed.Remove();
        EnabledList<Item>::Walk([&](Item&) { ++inner; });  // skips the gap
        EXPECT_EQ(Listed().size(), 2u);
    });
    EXPECT_EQ(inner, 3);
    EXPECT_EQ(Listed(), (std::vector<Item*>{&b}));
}

// The lists belong to the run: an item is listed in the run it was enabled in, and the run before
// sees its own list again once a run ends.
TEST(EnabledList, EachRunHasItsOwnLists) {
    Engine::RunPart<Engine::EnabledLists> outer;
    Item a;
    a.listed.Add(&a);
    {
        Engine::RunPart<Engine::EnabledLists> inner;
        EXPECT_TRUE(Listed().empty());
        Item b;
        b.listed.Add(&b);
        EXPECT_EQ(Listed(), (std::vector<Item*>{&b}));
    }
    EXPECT_EQ(Listed(), (std::vector<Item*>{&a}));
}

}  // namespace

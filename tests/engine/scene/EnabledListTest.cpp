#include <gtest/gtest.h>

#include <memory>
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

}  // namespace

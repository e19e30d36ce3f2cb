/*
 * Exercises signals, a value that reports its changes, and a scheduler that runs callbacks on the
 * frame clock. Subscribers write into local lists and counters, so the tests can compare which
 * calls came and, for the lists, in what order.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/rx/ObservableValue.h"
#include "engine/rx/Scheduler.h"
#include "engine/rx/Signal.h"
#include "support/FreshRun.h"

using namespace Engine;

TEST(Signal, CallsSubscribersInOrderAndStopsAfterDispose) {
    Signal<int> s;
    std::vector<std::string> calls;
    SubscriptionBag bag;
    bag += s.Subscribe([&](int v) { calls.push_back("a" + std::to_string(v)); });
    Subscription b = s.Subscribe([&](int v) { calls.push_back("b" + std::to_string(v)); });
    // The filter decides before the callback runs: 1 is held back and 2 passes, so this subscriber
    // first shows up as "c2".
    bag += s.SubscribeWhere([](int v) { return v > 1; },
                            [&](int v) { calls.push_back("c" + std::to_string(v)); });
    s.Raise(1);
    b.Dispose();
    s.Raise(2);
    // Ends the two subscriptions the bag holds; the third was disposed above, so raising 3 reaches
    // nobody.
    bag.Clear();
    s.Raise(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "a2", "c2"}));
}

TEST(Signal, SubscribersChangedWhileRaising) {
    Signal<> s;
    int first = 0, late = 0;
    Subscription lateSub;
    // Declared before subscribing because the callback captures it by reference and disposes it
    // during the raise.
    Subscription self;
    self = s.Subscribe([&] {
        ++first;
        self.Dispose();  // removes itself while being called
        lateSub = s.Subscribe([&] { ++late; });
    });
    s.Raise();
    EXPECT_EQ(late, 0);  // added during the raise: not called by it
    // The first subscriber is gone by now and the one it added is in place, so this raise moves
    // only the second counter.
    s.Raise();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(late, 1);
}

TEST(Signal, SubscriptionOutlivingItsSignalIsHarmless) {
    Subscription sub;
    {
        Signal<> s;
        sub = s.Subscribe([] {});
    }
    sub.Dispose();
    SUCCEED();
}

TEST(ObservableValue, NewSubscriberHearsCurrentValueAndChangesOnly) {
    ObservableValue<long> v(5);
    std::vector<long> seen;
    Subscription sub = v.Subscribe([&](long x) { seen.push_back(x); });
    v = 5;  // no change, no call
    v = 7;
    v.SetValueWithoutNotify(9);
    // The silent call already stored 9, so this assignment changes nothing and stays unheard.
    v = 9;
    EXPECT_EQ(seen, (std::vector<long>{5, 7}));
    EXPECT_EQ(v.Value(), 9);
}

TEST(Scheduler, NextFrameDelayAndInterval) {
    TestSupport::FreshRun run;
    std::vector<std::string> calls;
    Time::BeginFrame(0.1f);
    Subscription a = Scheduler::NextFrame([&] { calls.push_back("next"); });
    Subscription b = Scheduler::Delay(0.25, [&] { calls.push_back("delay"); });
    Subscription c = Scheduler::Interval(
        0.1, [&] { calls.push_back("tick"); }, TimeKind::Real);
    Scheduler::Tick();  // same frame: nothing yet
    EXPECT_TRUE(calls.empty());
    Time::SetTimeScale(0.5f);  // the delay runs on game time, the interval on real time
    // Four frames give 0.4 s of real time, enough for four ticks, but at half speed only 0.2 s of
    // game time, short of the 0.25 s delay.
    for (int i = 0; i < 4; ++i) {
        Time::BeginFrame(0.1f);
        Scheduler::Tick();
    }
    c.Dispose();
    // The long frame carries game time past the delay; the interval was disposed before it and
    // adds no tick.
    Time::BeginFrame(1.0f);
    Scheduler::Tick();
    EXPECT_EQ(calls, (std::vector<std::string>{"next", "tick", "tick", "tick", "tick", "delay"}));
}

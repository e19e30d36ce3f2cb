// Sequences: placement (Append, AppendInterval, Join, Insert at absolute times), parts that take
// their start value when they begin, callbacks, loops, kill, and parts that may not join.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include "TweenClock.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "support/FreshRun.h"

using namespace Engine::Tween;
using Engine::Time;

namespace {

class SequenceTest : public ::testing::Test {
protected:
    // Linear, so the expected values can be worked out by hand. The tween keeps a reference to v
    // and gets no start value; it reads one through the getter when it begins.
    Tweener<float> ToValue(float& v, float end, float duration) {
        return To<float>([&v] { return v; }, [&v](float f) { v = f; }, end, duration, manager)
            .SetEase(Ease::Linear);
    }

    TestSupport::FreshRun run;
    TweenManager manager;
    // Built from manager, which therefore has to be declared before it.
    TweenTests::TweenClock clock{manager};
    float x = 0, y = 0, z = 0, w = 0;
};

TEST_F(SequenceTest, PartsStartAtTheirPlacedTimes) {
    double now = 0;
    std::map<std::string, double> starts;
    // Each callback notes the test's time at the moment it runs, under its own copy of the name.
    auto mark = [&](const char* name) { return [&, name] { starts[name] = now; }; };

    Time::BeginFrame(0.125f);  // built during a frame: the sequence's time 0 is this frame's update
    Sequence seq = NewSequence(manager);
    // A runs from 0 to 1, the wait ends at 1.5, and B runs from 1.5 to 2.5. C joins B's start, not
    // its end. D and the callback sit at absolute times and do not move the end, so the duration
    // is 2.5.
    seq.Append(ToValue(x, 1, 1).OnStart(mark("A")))
        .AppendInterval(0.5f)
        .Append(ToValue(y, 1, 1).OnStart(mark("B")))
        .Join(ToValue(z, 1, 0.5f).OnStart(mark("C")))
        .Insert(0.25f, ToValue(w, 1, 0.25f).OnStart(mark("D")))
        .InsertCallback(2.25f, mark("callback"))
        .OnComplete(mark("end"));
    EXPECT_DOUBLE_EQ(seq.Duration(), 2.5);
    // The update of the frame begun above puts the sequence at time 0 and starts A while now is
    // still 0.
    manager.Update(Time::deltaTime(), Time::unscaledDeltaTime());
    // 24 steps of 0.125 make 3 seconds, past the end at 2.5. The step is exact in binary, so the
    // times can be compared without a tolerance.
    for (int i = 0; i < 24; ++i) {
        now += 0.125;
        clock.Tick(0.125f);
    }
    EXPECT_EQ(starts, (std::map<std::string, double>{
                          {"A", 0}, {"D", 0.25}, {"B", 1.5}, {"C", 1.5}, {"callback", 2.25}, {"end", 2.5}}));
    EXPECT_EQ(x + y + z + w, 4);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, EachPartStartsFromTheValueAtItsOwnStart) {
    // Two overlapping tweens of one value: the second reads it when it begins and wins from then on.
    Sequence seq = NewSequence(manager);
    seq.Append(ToValue(x, 10, 1)).Insert(0.5f, ToValue(x, 0, 1));
    EXPECT_DOUBLE_EQ(seq.Duration(), 1.5);
    // The first tween gives 2.5 and 5. At 0.5 the second begins from 5 and falls to 0 over one
    // second, 1.25 per tick. The first would write 7.5 at 0.75, but the later part has the last
    // word.
    const float expected[] = {2.5f, 5, 3.75f, 2.5f, 1.25f, 0};
    for (float e : expected) {
        clock.Tick(0.25f);
        EXPECT_FLOAT_EQ(x, e);
    }
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, RealTimeSequenceOfTimeScaleTweens) {
    // Waits and time-scale tweens on real time, so the slowdown does not stretch the sequence itself.
    auto get = [] { return Time::timeScale(); };
    auto set = [](float v) { Time::SetTimeScale(v); };
    Sequence seq = NewSequence(manager).SetUpdate(UpdateType::Real);
    seq.AppendInterval(0.25f)
        .Append(To<float>(get, set, 0.125f, 0.25f, manager).SetEase(Ease::Linear))
        .AppendInterval(1)
        .Append(To<float>(get, set, 1, 0.5f, manager).SetEase(Ease::Linear));
    // Pairs of ticks and the scale after them: the wait of 0.25 s, half and all of the slowdown
    // (halfway from 1 to 0.125 is 0.5625), the wait of 1 s, then half and all of the return. On
    // scaled time the 1 s wait would take 8 s, or 64 ticks.
    const std::pair<int, float> checks[] = {{2, 1},      {1, 0.5625f}, {1, 0.125f},
                                            {8, 0.125f}, {2, 0.5625f}, {2, 1}};
    for (auto [ticks, expected] : checks) {
        clock.Tick(0.125f, ticks);
        EXPECT_FLOAT_EQ(Time::timeScale(), expected);
    }
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, RestartingLoopsPutEveryPartBackAndReplayCallbacks) {
    int on = 0, off = 0, loopsDone = 0;
    Sequence seq = NewSequence(manager);
    seq.Append(ToValue(x, 2, 0.5f))
        .Append(ToValue(x, 1, 0.5f))
        .Insert(0.5f, ToValue(w, 1, 0.25f))
        .InsertCallback(0, [&] { ++on; })
        .InsertCallback(0.75f, [&] { ++off; })
        .SetLoops(3, LoopType::Restart)
        .OnStepComplete([&] { ++loopsDone; });
    // Exactly one loop of 1 s. Its end does not yet count as the start of the next, so the
    // callback at 0 has run only once.
    clock.Tick(0.125f, 8);
    EXPECT_EQ(on, 1);
    EXPECT_EQ(off, 1);
    EXPECT_EQ(w, 1);
    clock.Tick(0.125f);  // into the second loop: the later part shows its start value again
    EXPECT_EQ(w, 0);
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_EQ(on, 2);
    // Ticks 10 to 24 finish the third loop. The last one is not rewound, so x keeps its end value
    // 1.
    clock.Tick(0.125f, 15);
    EXPECT_EQ(on, 3);
    EXPECT_EQ(off, 3);
    EXPECT_EQ(loopsDone, 3);
    EXPECT_EQ(x, 1);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, YoyoLoopsPlayTheTimelineBackwards) {
    Sequence seq = NewSequence(manager);
    seq.Append(ToValue(x, 1, 1)).Append(ToValue(y, 1, 1)).SetLoops(2, LoopType::Yoyo);
    // One pass takes 2 s and ten ticks make 2.5 s, so the timeline is back at 1.5: y is halfway
    // and x, which ends at 1, is untouched.
    clock.Tick(0.25f, 10);  // 0.5 s into the backward pass
    EXPECT_FLOAT_EQ(y, 0.5f);
    EXPECT_EQ(x, 1);
    clock.Tick(0.25f, 6);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, KillWithoutCompletionStopsEveryPart) {
    int completions = 0;
    Sequence seq = NewSequence(manager);
    seq.Append(ToValue(x, 1, 1).OnComplete([&] { ++completions; })).Append(ToValue(y, 1, 1));
    seq.OnComplete([&] { ++completions; });
    clock.Tick(0.25f);
    seq.Kill();
    // Long enough for both parts to have finished, had any of them survived the kill.
    clock.Tick(0.25f, 10);
    EXPECT_FLOAT_EQ(x, 0.25f);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(completions, 0);
}

TEST_F(SequenceTest, KillWithCompletionPlaysToTheEnd) {
    std::string calls;
    Sequence seq = NewSequence(manager);
    seq.Append(ToValue(x, 1, 1).OnStart([&] { calls += "a"; }))
        .AppendCallback([&] { calls += "b"; })
        .Append(ToValue(y, 1, 1).OnComplete([&] { calls += "c"; }))
        .OnComplete([&] { calls += "d"; });
    clock.Tick(0.25f);
    // No tick follows, so whatever is left of the timeline has to play inside this call, with the
    // callbacks in timeline order.
    seq.Kill(true);
    EXPECT_EQ(calls, "abcd");
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 1);
}

TEST_F(SequenceTest, PartsThatCannotJoinAreRefused) {
    // Each case must throw std::logic_error. The map runs them sorted by name, not as written
    // here, so no case may rely on another.
    const std::map<std::string, std::function<void()>> cases = {
        {"running tween",
         [&] {
             // The tick starts the tween on its own, before the sequence gets it.
             auto t = ToValue(x, 1, 1);
             clock.Tick(0.25f);
             NewSequence(manager).Append(t);
         }},
        {"endless tween", [&] { NewSequence(manager).Append(ToValue(x, 1, 1).SetLoops(Infinite)); }},
        {"tween of another sequence",
         [&] {
             auto t = ToValue(x, 1, 1);
             NewSequence(manager).Append(t);
             NewSequence(manager).Append(t);
         }},
        {"itself",
         [&] {
             Sequence s = NewSequence(manager);
             s.Append(s);
         }},
        {"its parent",
         [&] {
             // Accepting the second call would make each sequence a part of the other, with no
             // outermost one to play them.
             Sequence a = NewSequence(manager), b = NewSequence(manager);
             a.Append(b);
             b.Append(a);
         }},
        {"after the start",
         [&] {
             Sequence s = NewSequence(manager);
             clock.Tick(0.25f);
             s.Append(ToValue(x, 1, 1));
         }},
        {"empty handle", [&] { NewSequence(manager).Append(Handle()); }},
    };
    for (const auto& [name, addPart] : cases) {
        SCOPED_TRACE(name);
        EXPECT_THROW(addPart(), std::logic_error);
        // Clears what the refused case left in the shared manager, so that the next case's ticks
        // do not play it.
        manager.KillAll();
    }
}

}  // namespace

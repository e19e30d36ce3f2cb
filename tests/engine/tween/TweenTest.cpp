// Timing of single tweens: first update, delays and start callbacks, "from" values, loops, clocks,
// kill with and without completion, and callbacks that fail.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "TweenClock.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "support/FreshRun.h"

using namespace Engine::Tween;
using Engine::Time;

namespace {

class TweenTest : public ::testing::Test {
protected:
    Tweener<float> ToX(float end, float duration) { return ToValue(x, end, duration); }

    Tweener<float> ToValue(float& v, float end, float duration) {
        return To<float>([&v] { return v; }, [&v](float f) { v = f; }, end, duration, manager)
            .SetEase(Ease::Linear);
    }

    TestSupport::FreshRun run;
    TweenManager manager;
    TweenTests::TweenClock clock{manager};
    float x = 0, z = 0, w = 0;
};

TEST_F(TweenTest, ClockStartsInTheFrameOfCreation) {
    // Created during a frame, before the manager's update: that update shows the start value.
    Time::BeginFrame(0.25f);
    int starts = 0;
    auto t = ToX(1, 1).OnStart([&] { ++starts; });
    manager.Update(Time::deltaTime(), Time::unscaledDeltaTime());
    EXPECT_EQ(x, 0);
    EXPECT_EQ(starts, 1);
    clock.Tick(0.25f);
    EXPECT_FLOAT_EQ(x, 0.25f);

    // Created in an earlier frame: the first update advances by its whole delta.
    float y = 0;
    To<float>([&] { return y; }, [&](float v) { y = v; }, 1, 1, manager).SetEase(Ease::Linear);
    clock.Tick(0.25f);
    EXPECT_FLOAT_EQ(y, 0.25f);
}

TEST_F(TweenTest, CompletesOnceAtTheEndValue) {
    int completions = 0;
    auto t = ToX(2, 0.5f).OnComplete([&] { ++completions; });
    clock.Tick(0.25f);
    EXPECT_TRUE(t.IsActive());
    clock.Tick(0.25f, 3);
    EXPECT_EQ(x, 2);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(manager.ActiveCount(), 0);
}

TEST_F(TweenTest, DelayPostponesStartValueAndStartCallback) {
    x = 5;
    std::vector<float> startSeen;
    auto t = ToX(1, 1).From(0, false).SetDelay(0.375f).OnStart([&] { startSeen.push_back(x); });
    clock.Tick(0.25f);
    EXPECT_EQ(x, 5);  // still waiting: neither the start value nor OnStart yet
    EXPECT_TRUE(startSeen.empty());
    EXPECT_TRUE(t.IsPlaying());
    clock.Tick(0.25f);  // the delay ends 0.125 s into this frame
    EXPECT_FLOAT_EQ(x, 0.125f);
    ASSERT_EQ(startSeen.size(), 1u);
    EXPECT_EQ(startSeen[0], 5);  // OnStart runs just before the first value is shown
    clock.Tick(0.25f, 4);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(startSeen.size(), 1u);
}

TEST_F(TweenTest, StartValueIsReadWhenTheTweenBegins) {
    x = 0;
    ToX(10, 1).SetDelay(0.5f);
    x = 4;  // changed while the tween waits
    clock.Tick(0.25f, 2);
    EXPECT_EQ(x, 4);
    clock.Tick(0.25f);
    EXPECT_FLOAT_EQ(x, 5.5f);
}

TEST_F(TweenTest, FromTweensJumpToTheirStartAtOnce) {
    x = 3;
    ToX(10, 1).From();  // from 10 back to 3
    EXPECT_EQ(x, 10);
    clock.Tick(0.25f, 2);
    EXPECT_FLOAT_EQ(x, 6.5f);

    float y = 7;
    To<float>([&] { return y; }, [&](float v) { y = v; }, 1, 1, manager)
        .From(-16)
        .SetDelay(1)
        .SetEase(Ease::Linear);
    EXPECT_EQ(y, -16);  // waits at the start value during its delay
    clock.Tick(0.25f, 4);
    EXPECT_EQ(y, -16);
    clock.Tick(0.25f, 2);
    EXPECT_FLOAT_EQ(y, -7.5f);
}

TEST_F(TweenTest, LoopsRestartOrGoBackAndForth) {
    struct Case {
        LoopType type;
        int loops;
        float at;
        float expected;
        bool active;
    } cases[] = {
        {LoopType::Restart, 3, 1.25f, 0.25f, true},   {LoopType::Restart, 3, 3.0f, 1.0f, false},
        {LoopType::Yoyo, 2, 1.25f, 0.75f, true},      {LoopType::Yoyo, 2, 2.0f, 0.0f, false},
        {LoopType::Yoyo, Infinite, 7.5f, 0.5f, true}, {LoopType::Restart, 0, 1.0f, 1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "loops " << c.loops << " at " << c.at);
        x = 0;
        int steps = 0;
        auto t = ToX(1, 1).SetLoops(c.loops, c.type).OnStepComplete([&] { ++steps; });
        clock.Tick(0.25f, static_cast<int>(c.at / 0.25f));
        EXPECT_FLOAT_EQ(x, c.expected);
        EXPECT_EQ(t.IsActive(), c.active);
        EXPECT_EQ(steps, static_cast<int>(c.at));
        t.Kill();
    }
}

TEST_F(TweenTest, GameTimeFollowsTheTimeScaleRealTimeDoesNot) {
    for (float scale : {0.5f, 0.0f}) {
        SCOPED_TRACE(scale);
        TestSupport::FreshRun fresh;
        Time::SetTimeScale(scale);
        float game = 0, real = 0;
        To<float>([&] { return game; }, [&](float v) { game = v; }, 1, 1, manager).SetEase(Ease::Linear);
        To<float>([&] { return real; }, [&](float v) { real = v; }, 1, 1, manager)
            .SetEase(Ease::Linear)
            .SetUpdate(UpdateType::Real);
        clock.Tick(0.25f, 2);
        EXPECT_FLOAT_EQ(game, 0.5f * scale);
        EXPECT_FLOAT_EQ(real, 0.5f);
        manager.KillAll();
    }
}

TEST_F(TweenTest, KillWithoutCompletionLeavesTheValueAndFiresNothing) {
    int completions = 0;
    auto t = ToX(1, 1).OnComplete([&] { ++completions; });
    clock.Tick(0.25f);
    t.Kill();
    clock.Tick(0.25f, 8);
    EXPECT_FLOAT_EQ(x, 0.25f);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
}

TEST_F(TweenTest, KillWithCompletionJumpsToTheEndFiringStartAndComplete) {
    std::vector<std::string> calls;
    auto t = ToX(1, 1).SetDelay(2).OnStart([&] { calls.push_back("start"); }).OnComplete([&] {
        calls.push_back("complete");
    });
    clock.Tick(0.25f);
    t.Kill(true);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "complete"}));
    EXPECT_FALSE(t.IsActive());

    // An endless tween completes at the end of the loop it is in.
    x = 0;
    auto endless = ToX(1, 1).SetLoops(Infinite, LoopType::Restart);
    clock.Tick(0.25f, 5);
    endless.Kill(true);
    EXPECT_EQ(x, 1);
    EXPECT_FALSE(endless.IsActive());
}

TEST_F(TweenTest, HandlesStaySafeAfterTheEndAndWhenEmpty) {
    Handle ended;
    {
        auto t = ToX(1, 0.25f).OnComplete([] {});
        ended = t;
    }
    clock.Tick(0.25f);
    EXPECT_FALSE(ended.IsActive());
    ended.SetEase(Ease::InQuad).SetDelay(1).OnComplete([] { FAIL(); });
    ended.Restart();
    ended.Kill(true);
    clock.Tick(0.25f, 4);
    EXPECT_EQ(x, 1);

    Handle none;
    none.Kill(true);
    none.Pause();
    EXPECT_FALSE(none.IsActive());
    EXPECT_FALSE(static_cast<bool>(none));
}

TEST_F(TweenTest, PauseRewindAndRestart) {
    auto t = ToX(1, 1);
    clock.Tick(0.25f, 2);
    t.Pause();
    clock.Tick(0.25f);
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(t.IsPlaying());
    t.Rewind();  // start value shown, still paused
    EXPECT_EQ(x, 0);
    clock.Tick(0.25f);
    EXPECT_EQ(x, 0);
    t.Play();
    clock.Tick(0.25f);
    EXPECT_FLOAT_EQ(x, 0.25f);
}

TEST_F(TweenTest, NewerTweenKillsOlderOneWhenItStarts) {
    // The slow-motion pattern: each tween, when its delay has passed, kills the one made before it
    // without completing it. Tweens made in one frame start in creation order, so only the last runs.
    float scale = 1;
    int completions = 0;
    Handle latest;
    auto slowDown = [&] {
        Handle prev = latest;
        latest = To<float>([&] { return scale; }, [&](float v) { scale = v; }, 1, 1, manager)
                     .From(0.25f, false)
                     .SetDelay(0.125f)
                     .SetEase(Ease::Linear)
                     .SetUpdate(UpdateType::Real)
                     .OnStart([prev]() mutable { prev.Kill(); })
                     .OnComplete([&] { ++completions; });
        return latest;
    };
    Time::SetTimeScale(0.5f);  // real-time tweens ignore it
    Handle first = slowDown();
    clock.Tick(0.0625f);
    EXPECT_EQ(scale, 1);
    clock.Tick(0.0625f);
    EXPECT_FLOAT_EQ(scale, 0.25f);
    clock.Tick(0.0625f, 6);  // 0.5 s after the first
    EXPECT_FLOAT_EQ(scale, 0.25f + 0.75f * 0.375f);
    Handle second = slowDown();
    Handle third = slowDown();  // same frame as the second
    clock.Tick(0.0625f, 2);
    EXPECT_FLOAT_EQ(scale, 0.25f);
    EXPECT_FALSE(first.IsActive());
    EXPECT_FALSE(second.IsActive());
    EXPECT_TRUE(third.IsActive());
    clock.Tick(0.0625f, 16);
    EXPECT_EQ(scale, 1);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, TweenCreatedInACallbackAdvancesFromTheNextUpdate) {
    float y = 0;
    ToX(1, 0.25f).OnComplete(
        [&] { To<float>([&] { return y; }, [&](float v) { y = v; }, 1, 1, manager).SetEase(Ease::Linear); });
    clock.Tick(0.25f);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 0);
    clock.Tick(0.25f);
    EXPECT_FLOAT_EQ(y, 0.25f);
}

TEST_F(TweenTest, FailingCodeIsLoggedAndContained) {
    Engine::Log::ResetCounts();
    auto throwing = ToX(1, 0.5f).OnStart([] { throw std::runtime_error("boom"); });
    float y = 0;
    auto badSetter =
        To<float>([&] { return y; }, [](float) { throw std::runtime_error("gone"); }, 1, 1, manager);
    clock.Tick(0.25f, 2);
    EXPECT_EQ(Engine::Log::ErrorCount(), 2);
    EXPECT_EQ(x, 1);                     // a failing callback does not stop its tween
    EXPECT_FALSE(badSetter.IsActive());  // a failing target does
    Engine::Log::ResetCounts();
}

TEST_F(TweenTest, CallbacksMayEndTheirOwnTweenOrSequence) {
    // Ending a tween drops its callbacks; one ended from inside its own callback must outlive it.
    Handle self;
    std::vector<int> payload(100, 1);
    self = ToX(1, 1).OnUpdate([&self, payload] {
        if (payload.size() == 100) self.Kill();
    });
    float y = 0;
    Handle completesItself;
    completesItself = To<float>([&] { return y; }, [&](float v) { y = v; }, 1, 1, manager).OnStart([&] {
        completesItself.Kill(true);
        completesItself.Reset();
    });
    Sequence seq = NewSequence(manager);
    seq.Append(ToValue(w, 1, 1).OnUpdate([&seq] { seq.Kill(); })).Append(ToValue(z, 1, 1));
    clock.Tick(0.25f, 8);
    EXPECT_FLOAT_EQ(x, 0.25f);
    EXPECT_FALSE(self.IsActive());
    EXPECT_EQ(y, 1);
    EXPECT_FLOAT_EQ(w, 0.25f);
    EXPECT_EQ(z, 0);
    EXPECT_FALSE(seq.IsActive());
    EXPECT_EQ(manager.ActiveCount(), 0);
}

}  // namespace

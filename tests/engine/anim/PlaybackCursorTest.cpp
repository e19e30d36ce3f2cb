/*
 * Drives a PlaybackCursor through a clip of one second and checks which events it reports, in what
 * order, and where its time ends up. Play feeds it steps of a given size and collects the events
 * in a Playback; the last test calls Advance directly, to refuse events.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/anim/detail/PlaybackCursor.h"

using namespace Engine::Anim;

namespace {

struct Playback {
    std::map<std::string, int> fired;
    std::vector<std::string> order;
    PlaybackCursor cursor;
};

// Plays `total` seconds in steps of `dt` (the last one shortened) through a clip.
Playback Play(float duration, bool loop, const std::vector<AnimationEventDef>& events, double total,
              double dt, float speed = 1) {
    Playback r;
    // The small margin keeps rounding in the summed t from adding one more, nearly empty step.
    for (double t = 0; t < total - 1e-9; t += dt) {
        const double step = std::min(dt, total - t);
        // A negative speed makes the step negative, which plays the clip backwards.
        r.cursor.Advance(static_cast<float>(step) * speed, duration, loop, events,
                         [&](const AnimationEventDef& e) {
                             ++r.fired[e.name];
                             r.order.push_back(e.name);
                             return true;
                         });
    }
    return r;
}

// Events on both ends of the clip show how the loop point is counted.
const std::vector<AnimationEventDef> kEvents = {{0, "Start"}, {0.25f, "Quarter"}, {0.8f, "Late"}, {1, "End"}};

}  // namespace

TEST(PlaybackCursor, EventsFireOncePerPassAtAnyStepSize) {
    struct Case {
        bool loop;
        double total, dt;
        int start, quarter, late, end;
    };
    const Case cases[] = {
        // Not looping: each event once, also when one step jumps over all of them.
        {false, 3.0, 1 / 60.0, 1, 1, 1, 1},
        {false, 3.0, 2.5, 1, 1, 1, 1},
        // Looping through 2.5 s of a 1 s clip: the start event at 0, 1 and 2; the others twice.
        {true, 2.5, 1 / 60.0, 3, 3, 2, 2},
        {true, 2.5, 1 / 7.0, 3, 3, 2, 2},
        {true, 2.5, 0.9, 3, 3, 2, 2},
        {true, 2.5, 2.5, 3, 3, 2, 2},
        // Landing exactly on the loop point does not count its events twice.
        {true, 2.0, 0.5, 2, 2, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.loop ? "loop, dt " : "once, dt ") + std::to_string(c.dt));
        Playback r = Play(1.0f, c.loop, kEvents, c.total, c.dt);
        EXPECT_EQ(r.fired["Start"], c.start);
        EXPECT_EQ(r.fired["Quarter"], c.quarter);
        EXPECT_EQ(r.fired["Late"], c.late);
        EXPECT_EQ(r.fired["End"], c.end);
    }
}

TEST(PlaybackCursor, OneBigStepKeepsPlaybackOrderAndWrapsTheTime) {
    // The step passes all four events up to 1, wraps, then passes Start at 0 and Quarter at 0.25,
    // and stops at 0.5.
    Playback r = Play(1.0f, true, kEvents, 1.5, 1.5);
    EXPECT_EQ(r.order, (std::vector<std::string>{"Start", "Quarter", "Late", "End", "Start", "Quarter"}));
    EXPECT_NEAR(r.cursor.Time(), 0.5f, 1e-6f);
    Playback once = Play(1.0f, false, kEvents, 1.5, 1.5);
    EXPECT_FLOAT_EQ(once.cursor.Time(), 1.0f) << "a clip that does not loop holds its last frame";
}

TEST(PlaybackCursor, BackwardsPlaybackPassesEventsInReverse) {
    // From 0 the time wraps to the end and falls past 0.8 and 0.25, wraps again, passes 0.8 and
    // stops at 2 - 1.3 = 0.7.
    Playback r = Play(1.0f, true, {{0.25f, "Quarter"}, {0.8f, "Late"}}, 1.3, 0.1, -1);
    EXPECT_EQ(r.order, (std::vector<std::string>{"Late", "Quarter", "Late"}));
    EXPECT_NEAR(r.cursor.Time(), 0.7f, 1e-4f);
}

TEST(PlaybackCursor, ARefusingReceiverEndsTheStep) {
    PlaybackCursor c;
    int calls = 0;
    // The receiver accepts the first event and refuses the second, so the rest of the two passes
    // is not reported.
    c.Advance(2.0f, 1.0f, true, kEvents, [&](const AnimationEventDef&) { return ++calls < 2; });
    EXPECT_EQ(calls, 2);
    int none = 0;
    c.Advance(0.0f, 1.0f, true, kEvents, [&](const AnimationEventDef&) { return ++none > 0; });
    EXPECT_EQ(none, 0) << "a zero step passes nothing";
}

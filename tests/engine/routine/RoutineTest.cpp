/*
 * Steps coroutines by hand, frame by frame, to check when each kind of wait lets them go on and
 * what ends them. The routine under test logs a word after each wait, so the last entry tells how
 * far it has come.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/routine/Routines.h"
#include "support/FreshRun.h"

using namespace Engine;

namespace {
struct Owner : Object {};

// Both parameters are references that the coroutine keeps across its waits, so the caller's log
// and flag must outlive the routine.
Routine Steps(std::vector<std::string>& log, bool& flag) {
    log.push_back("start");
    co_await WaitFrame{};
    log.push_back("frame");
    co_await WaitSeconds{1.0};
    log.push_back("seconds");
    co_await WaitUntil{[&] { return flag; }};
    log.push_back("until");
    co_await WaitEndOfFrame{};
    log.push_back("end");
}

Routine Failing() {
    co_await WaitFrame{};
    throw std::runtime_error("bad step");
}

// One turn of the game loop. The clock moves first, so that timed waits see the new time in the
// tick that follows.
void Frame(float dt) {
    Time::BeginFrame(dt);
    Routines::Tick();
    Routines::TickEndOfFrame();
}
}  // namespace

TEST(Routines, WaitsInOrder) {
    TestSupport::FreshRun run;
    Owner owner;
    std::vector<std::string> log;
    bool flag = false;
    Routines::Start(owner, Steps(log, flag));
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));  // runs to its first wait at once
    Frame(0.25f);
    EXPECT_EQ(log.back(), "frame");
    Frame(0.3f);
    Frame(0.3f);
    Frame(0.3f);
    EXPECT_EQ(log.back(), "frame");  // 0.9 s of the 1 s
    // The wait began during the 0.25 s frame, which does not count towards it: 0.9 + 0.2 = 1.1 s
    // passes the second.
    Frame(0.2f);
    EXPECT_EQ(log.back(), "seconds");
    Frame(0.1f);
    EXPECT_EQ(log.back(), "seconds");
    flag = true;
    // The frame is taken apart here to look between the tick and the end-of-frame step.
    Time::BeginFrame(0.1f);
    Routines::Tick();
    EXPECT_EQ(log.back(), "until");
    Routines::TickEndOfFrame();
    EXPECT_EQ(log.back(), "end");
    EXPECT_EQ(Routines::Count(), 0u);
}

TEST(Routines, StopWithOwnerAndSurviveExceptions) {
    TestSupport::FreshRun run;
    std::vector<std::string> log;
    bool flag = false;
    {
        Owner owner;
        Routines::Start(owner, Steps(log, flag));
    }
    Frame(0.1f);
    // The owner died at the closing brace, so the next frame no longer resumes the routine.
    EXPECT_EQ(log, (std::vector<std::string>{"start"}));
    EXPECT_EQ(Routines::Count(), 0u);
    Owner owner;
    RoutineHandle h = Routines::Start(owner, Failing(), "Failing");
    EXPECT_TRUE(Routines::IsRunning(h));
    Frame(0.1f);  // the exception is logged, the routine ends
    EXPECT_FALSE(Routines::IsRunning(h));
}

// Tweens of scene objects: single-axis and local moves, rotations the short way round, jumps,
// paths at constant speed, and tweens that die with the object they are linked to.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TweenClock.h"
#include "engine/core/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "support/FreshRun.h"

using namespace Engine::Tween;
using Engine::Time;
using Engine::Vector3;
using Engine::Math::DeltaAngle;

namespace {

// Checks tweens on a real scene object by stepping a private manager by hand and comparing the
// transform with worked-out values. A test starts tweens on t, moves time with clock.Tick and
// reads t back, so nothing advances between ticks. Quarter-second steps add up to one second
// without rounding, which lets finished tweens be compared exactly. The members build on each
// other in declaration order, and manager is destroyed before scenes, while the scene still
// exists.
class TransformTweenTest : public ::testing::Test {
protected:
    TestSupport::FreshRun run;
    Engine::SceneManager scenes;
    Engine::Scene& scene = scenes.CreateScene("T");
    Engine::GameObject& go = scene.CreateObject("A");
    Engine::Transform& t = go.transform();
    TweenManager manager;
    TweenTests::TweenClock clock{manager};
};

TEST_F(TransformTweenTest, SingleAxisMoveKeepsTheOtherAxes) {
    t.SetLocalPosition({1, 2, 3});
    LocalMoveZ(t, 3, 1, manager).From(-16).SetEase(Ease::Linear);
    // From writes the start value at once, before the first tick.
    EXPECT_EQ(t.LocalPosition(), Vector3(1, 2, -16));
    clock.Tick(0.25f, 2);
    t.SetLocalPosition(t.LocalPosition() + Vector3(5, 0, 0));  // moved by something else meanwhile
    clock.Tick(0.25f, 2);
    // The outside move took x from 1 to 6, and that survives because the tween writes z alone.
    EXPECT_EQ(t.LocalPosition(), Vector3(6, 2, 3));
}

TEST_F(TransformTweenTest, RotationTakesTheShortWayUnlessToldOtherwise) {
    struct Case {
        RotateMode mode;
        // From 350 to 10 the short way is +20, so halfway is 360, which is 0. Full takes the plain
        // difference of -340, so halfway is 350 - 170 = 180.
        float halfway;
    } cases[] = {{RotateMode::Fast, 0}, {RotateMode::Full, 180}};
    for (const Case& c : cases) {
        t.SetLocalEulerAngles({0, 350, 0});
        LocalRotate(t, {0, 10, 0}, 1, c.mode, manager).SetEase(Ease::Linear);
        clock.Tick(0.25f, 2);
        // DeltaAngle compares around the circle, so 359.9999 and 0 count as equal.
        EXPECT_NEAR(DeltaAngle(t.LocalEulerAngles().y, c.halfway), 0, 1e-3);
        clock.Tick(0.25f, 2);
        EXPECT_NEAR(DeltaAngle(t.LocalEulerAngles().y, 10), 0, 1e-3);
    }
}

TEST_F(TransformTweenTest, JumpArcsPeakAtTheirHeight) {
    struct Case {
        int jumps;
        // One jump of height 2 is at 4 * 2 * 0.25 * 0.75 = 1.5 after a quarter; with two jumps
        // that moment is the middle of the first arc, at the full 2.
        std::vector<std::pair<int, Vector3>> at;  // (quarter seconds, position)
    } cases[] = {
        {1, {{1, {1, 1.5f, 0}}, {2, {2, 2, 0}}, {4, {4, 0, 0}}}},
        {2, {{1, {1, 2, 0}}, {2, {2, 0, 0}}, {3, {3, 2, 0}}, {4, {4, 0, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.jumps);
        t.SetPosition({0, 0, 0});
        auto jump = Jump(t, {4, 0, 0}, 2, c.jumps, 1, manager).SetEase(Ease::Linear);
        int ticks = 0;
        for (const auto& [quarters, expected] : c.at) {
            // The listed times count from the start, so only the difference is ticked: from 2 to 4
            // runs two frames.
            clock.Tick(0.25f, quarters - ticks);
            ticks = quarters;
            EXPECT_NEAR(glm::length(t.Position() - expected), 0, 1e-5);
        }
        EXPECT_FALSE(jump.IsActive());
    }
}

TEST_F(TransformTweenTest, PathRunsAtConstantSpeedThroughItsPoints) {
    const std::vector<Vector3> points = {{0, 0, 0}, {2, 0, 1}, {3, 1, 4}, {0, 0, 6}, {-2, 0, 3}};
    PathOptions options;
    options.lookAhead = 0.02f;
    auto path = PathAtSpeed(t, points, 2, options, manager).SetEase(Ease::Linear);
    const double duration = path.Duration();
    EXPECT_GT(duration, 5);  // longer than the straight lines between the points (about 13.5 units)

    const float dt = 1.0f / 64;
    Vector3 previous = points.front();
    float slowest = 1e9f, fastest = 0;
    bool facesAhead = true;
    // The cast drops a last partial frame, whose shorter step would pull slowest down.
    for (int i = 0; i < static_cast<int>(duration / dt); ++i) {
        clock.Tick(dt);
        const Vector3 step = t.Position() - previous;
        const float speed = glm::length(step) / dt;
        slowest = std::min(slowest, speed);
        fastest = std::max(fastest, speed);
        // 0.9 allows about 26 degrees between facing and travel.
        if (glm::dot(t.Forward(), step / glm::length(step)) < 0.9f) facesAhead = false;
        previous = t.Position();
    }
    EXPECT_GT(slowest, 2 * 0.98f);
    EXPECT_LT(fastest, 2 * 1.02f);
    EXPECT_TRUE(facesAhead);
    // The loop stops less than one frame short of the end, so two more frames surely finish the
    // path.
    clock.Tick(dt, 2);
    EXPECT_NEAR(glm::length(t.Position() - points.back()), 0, 1e-4);
    EXPECT_FALSE(path.IsActive());
}

TEST_F(TransformTweenTest, DestroyedObjectKillsItsTweensWithoutCompletion) {
    Engine::GameObject& other = scene.CreateObject("B");
    int completions = 0;
    auto move = Move(t, {10, 0, 0}, 1, manager).OnComplete([&] { ++completions; });
    float v = 0;
    // This tween drives a plain float, so only SetLink ties it to go.
    auto linked =
        To<float>([&] { return v; }, [&](float f) { v = f; }, 1, 1, manager).SetLink(go).OnComplete([&] {
            ++completions;
        });
    // In a sequence the dead object's part is skipped; the rest plays on.
    Sequence seq = NewSequence(manager);
    seq.Append(MoveY(t, 5, 1, manager)).Join(MoveY(other.transform(), 5, 1, manager).SetEase(Ease::Linear));
    clock.Tick(0.25f);
    Engine::Destroy(go);
    scenes.EndOfFrame();
    clock.Tick(0.25f);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(linked.IsActive());
    EXPECT_TRUE(seq.IsActive());
    // With these, four quarter seconds have passed, so the surviving part reaches 5 and the
    // sequence ends.
    clock.Tick(0.25f, 2);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(other.transform().Position().y, 5);
    EXPECT_EQ(manager.ActiveCount(), 0);
}

}  // namespace

/*
 * Checks which cells a wave's sector covers, how near to the centre they count as being, and how a
 * new spawn command is stamped with the time. The Sector fixture puts a wave config in a scene,
 * and its Test helper passes that config to WaveMath::IsOnSector and bundles the verdict with the
 * two floats it writes through references. Tests change config fields first and then call the
 * helper, so each one starts from the same radius, angles and near radius. The expected numbers
 * are worked out by hand from those settings.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "game/core/ConfigRefs.h"
#include "game/waves/PushCommand.h"
#include "game/waves/PushableBase.h"
#include "game/waves/WaveMath.h"
#include "game/waves/WaveSpawnCommand.h"
#include "support/FreshRun.h"

using Brimvale::Waves::WaveMath;
using Engine::Vector2;
using Engine::Vector2Int;

namespace {
class Sector : public ::testing::Test {
protected:
    // The refs component shares ownership of the config, so the raw pointer kept here lasts as
    // long as that component holds it. AngleNear equals Angle, so the widening near the centre has
    // no effect until a test raises AngleNear.
    void SetUp() override {
        auto* refs = scene.CreateObject("Config").AddComponent<Brimvale::ConfigRefs>();
        refs->WaveConfig = std::make_shared<Brimvale::Configs::WaveConfig>();
        config = refs->WaveConfig.get();
        config->Radius = 10;
        config->Angle = 90;
        config->AngleNear = 90;
        config->NearRadius_p = 0.5f;
        config->Speed_t = 1;
    }
    struct Result {
        bool inside;
        float dirDeviation, proximity;
    };
    /// The sector test of a wave of the configured radius, or of `radius`.
    Result Test(Vector2Int center, std::optional<Vector2> dir, Vector2Int cell, bool bigger = false,
                int radius = 0) {
        // The floats start at -1, which no test here expects, so an output left unwritten makes
        // the comparison fail.
        Result r{false, -1, -1};
        // Radius 0 means the configured radius, so a wave of radius zero can't be tried through
        // this helper.
        r.inside = WaveMath::IsOnSector(*config, radius ? radius : config->Radius, center, dir, cell, bigger,
                                        r.dirDeviation, r.proximity);
        return r;
    }
    // Must stay above scene, whose initialiser uses it.
    Engine::SceneManager sm;
    Engine::Scene& scene = sm.CreateScene("Main");
    Brimvale::Configs::WaveConfig* config = nullptr;
};
}  // namespace

TEST_F(Sector, DirectedCellsInAndOutAtTheConstantAngle) {
    // Angle 90 gives a half angle of 46 degrees.
    struct Case {
        Vector2Int offset;
        bool inside;
        float dirDeviation;
    };
    // dirDeviation is the angle off the axis divided by the half angle, so 1 marks the edge: 45 /
    // 46 is just inside, while 63.435 / 46 = 1.38 is outside. It is reported for cells outside
    // too.
    const Case cases[] = {
        {{0, 0}, true, 0},              // the centre is inside whatever the direction
        {{3, 0}, true, 0},              // on the axis
        {{1, 1}, true, 45.0f / 46},     // 45 degrees
        {{2, 2}, true, 45.0f / 46},     // 45 degrees, farther out
        {{1, 2}, false, 63.435f / 46},  // 63.4 degrees
        {{1, -1}, true, 45.0f / 46},    // the other side of the axis
        {{0, 1}, false, 90.0f / 46},
        {{-1, 0}, false, 180.0f / 46},  // behind
        {{40, 0}, true, 0},             // no distance limit
    };
    Vector2Int center{10, 5};
    for (const Case& c : cases) {
        Result r = Test(center, Vector2(1, 0), center + c.offset);
        EXPECT_EQ(r.inside, c.inside) << c.offset.x << "," << c.offset.y;
        EXPECT_NEAR(r.dirDeviation, c.dirDeviation, 1e-4) << c.offset.x << "," << c.offset.y;
    }
}

TEST_F(Sector, WithoutDirectionEveryCellIsInsideAndProximityFollowsDistance) {
    // Radius 10, NearRadius_p 0.5: proximity falls from 1 at the centre to 0 at 5 cells.
    struct Case {
        Vector2Int offset;
        float proximity;
    };
    // Proximity is 1 - distance / 5, held at 0 from below: (0, -3) gives 1 - 3 / 5 = 0.4, and (3,
    // 4) is exactly 5 away. Seven cells away would give -0.4 without that limit.
    const Case cases[] = {{{0, 0}, 1.0f}, {{-1, 0}, 0.8f}, {{0, -3}, 0.4f}, {{3, 4}, 0.0f}, {{-7, 0}, 0.0f}};
    for (const Case& c : cases) {
        Result r = Test({2, 2}, std::nullopt, Vector2Int{2, 2} + c.offset, true);
        EXPECT_TRUE(r.inside);
        EXPECT_EQ(r.dirDeviation, 0.0f);
        EXPECT_NEAR(r.proximity, c.proximity, 1e-6);
    }
}

// A zero vector has no angle to measure from, so it has to act like a missing direction.
TEST_F(Sector, ZeroLengthDirectionContainsEveryCell) {
    for (Vector2Int offset : {Vector2Int{-1, 0}, Vector2Int{0, -4}, Vector2Int{3, 3}}) {
        Result r = Test({0, 0}, Vector2(0, 0), offset);
        EXPECT_TRUE(r.inside);
        EXPECT_EQ(r.dirDeviation, 0.0f);
    }
}

TEST_F(Sector, ObjectsSeeTheWiderAngleNearTheCentre) {
    config->AngleNear = 240;
    // (0, 1) is 90 degrees off (1, 0): proximity 0.8, opening 240 + (90 - 240) * 0.2 = 210, half 106.
    Result object = Test({0, 0}, Vector2(1, 0), {0, 1}, true);
    EXPECT_TRUE(object.inside);
    EXPECT_NEAR(object.dirDeviation, 90.0f / 106, 1e-4);
    // Without the bigger flag the half angle stays 46, so the same cell at 90 degrees falls
    // outside.
    EXPECT_FALSE(Test({0, 0}, Vector2(1, 0), {0, 1}, false).inside);
    // Beyond the near radius the opening is Angle again.
    EXPECT_FALSE(Test({0, 0}, Vector2(1, 0), {0, 6}, true).inside);
}

// With a near radius of 10 * 0 = 0, distance / near radius has no value at the centre, so
// proximity is expected to be plain 0 even there. An AngleNear of 300 would let in the cell at 90
// degrees if it still counted.
TEST_F(Sector, ZeroNearRadiusGivesNoProximityAndTheConstantAngle) {
    config->NearRadius_p = 0;
    config->AngleNear = 300;
    Result r = Test({0, 0}, Vector2(1, 0), {0, 1}, true);
    EXPECT_FALSE(r.inside);
    EXPECT_EQ(r.proximity, 0.0f);
    EXPECT_EQ(Test({0, 0}, Vector2(1, 0), {0, 0}, true).proximity, 0.0f);
}

// The half angle is Angle / 2 + 1, and a cell must deviate by less than that. At 358 it is 180,
// which the cell straight behind merely equals; at 359 it is 180.5.
TEST_F(Sector, CellBehindIsInsideOnlyAbove358Degrees) {
    config->Angle = 358;
    EXPECT_FALSE(Test({0, 0}, Vector2(0, 1), {0, -2}).inside);
    config->Angle = 359;
    EXPECT_TRUE(Test({0, 0}, Vector2(0, 1), {0, -2}).inside);
}

TEST_F(Sector, ProximityUsesTheWavesOwnRadius) {
    EXPECT_NEAR(Test({0, 0}, std::nullopt, {1, 0}).proximity, 0.8f, 1e-6);            // near radius 5
    // The radius argument wins over the configured 10: 4 * 0.5 = 2, and one cell away gives 1 - 1
    // / 2 = 0.5.
    EXPECT_NEAR(Test({0, 0}, std::nullopt, {1, 0}, false, 4).proximity, 0.5f, 1e-6);  // near radius 2
}

TEST(WaveRecords, SpawnCommandIsStampedWithGameTime) {
    TestSupport::FreshRun run;
    // Moves the clock off zero, so that a stamp left at 0 can't pass for the current time.
    Engine::Time::BeginFrame(0.25f);
    Brimvale::Waves::WaveSpawnCommand w({1.5f, -2}, Vector2(0, 1), 6);
    EXPECT_FLOAT_EQ(w.SpawnTime, static_cast<float>(Engine::Time::time()));
    EXPECT_EQ(w.Radius, 6);
    EXPECT_GT(w.SpawnTime, 0.0f);
    EXPECT_FALSE(w.HapticPlayed);
    EXPECT_EQ(w.Pos, Vector2(1.5f, -2));
}

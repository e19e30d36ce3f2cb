#include "game/level/LevelMap.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <utility>

#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"

namespace Engine {
void PrintTo(const RectInt& r, std::ostream* os) {
    *os << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
}
}  // namespace Engine

using Brimvale::Level::LevelMap;
using Engine::RectInt;

namespace {

// A level map of its own with these bookings, built.
LevelMap& BuildMap(Engine::Runtime& runtime, const std::vector<RectInt>& platforms) {
    Engine::Scene& scene = runtime.Scenes().LoadSceneFromData(
        "Level",
        {{"objects", {{{"name", "Map"}, {"components", {{{"type", "Brimvale::Level::LevelMap"}}}}}}}},
        "scenes/Level.json");
    LevelMap* map = scene.FindObjectOfType<LevelMap>();
    for (const RectInt& p : platforms) map->BookPlatform(p);
    map->Build();
    return *map;
}

bool Walkable(const std::vector<RectInt>& platforms, int x, int z) {
    for (const RectInt& p : platforms)
        if (p.Contains({x, z})) return true;
    return false;
}

}  // namespace

TEST(LevelMapWalls, CornerRuleAndGreedyRuns) {
    struct Case {
        const char* what;
        std::vector<RectInt> platforms;
        std::vector<RectInt> walls;
    } cases[] = {
        // Lower side W + 2 long with both lower corners; left and right H + 1 from the first row up
        // to the upper corners; upper side W long between them.
        {"lone 3 x 2", {{0, 0, 3, 2}}, {{-1, -1, 5, 1}, {-1, 0, 1, 3}, {3, 0, 1, 3}, {0, 2, 3, 1}}},
        {"lone 2 x 4 elsewhere",
         {{5, -3, 2, 4}},
         {{4, -4, 4, 1}, {4, -3, 1, 5}, {7, -3, 1, 5}, {5, 1, 2, 1}}},
        // Only the four diagonal neighbours touch it at a corner.
        {"single cell", {{0, 0, 1, 1}}, {{-1, -1, 1, 1}, {1, -1, 1, 1}, {-1, 1, 1, 1}, {1, 1, 1, 1}}},
        // Both long sides, corners included; the cells straight beyond the ends stay open.
        {"strip 3 x 1", {{0, 0, 3, 1}}, {{-1, -1, 5, 1}, {-1, 1, 5, 1}}},
        {"strip 1 x 3", {{0, 0, 1, 3}}, {{-1, -1, 1, 5}, {1, -1, 1, 5}}},
        // The gap column is walled, as are the outer sides.
        {"one-cell gap",
         {{0, 0, 2, 2}, {3, 0, 2, 2}},
         {{-1, -1, 7, 1}, {-1, 0, 1, 3}, {2, 0, 1, 3}, {5, 0, 1, 3}, {0, 2, 2, 1}, {3, 2, 2, 1}}},
        // Touching or overlapping pieces are one area: no wall between them.
        {"touching",
         {{0, 0, 2, 2}, {2, 0, 2, 2}},
         {{-1, -1, 6, 1}, {-1, 0, 1, 3}, {4, 0, 1, 3}, {0, 2, 4, 1}}},
        {"overlapping",
         {{0, 0, 3, 2}, {1, 0, 3, 2}},
         {{-1, -1, 6, 1}, {-1, 0, 1, 3}, {4, 0, 1, 3}, {0, 2, 4, 1}}},
        {"no platforms", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::Runtime runtime;
        LevelMap* map = &BuildMap(runtime, c.platforms);
        const std::vector<RectInt>& walls = map->Walls();
        EXPECT_EQ(walls, c.walls);

        // Whatever the runs: every cell that touches the walkable area at a corner (and is not
        // walkable itself) is covered by exactly one wall, and no other cell is.
        std::map<std::pair<int, int>, int> covered;
        for (const RectInt& w : walls)
            for (int z = w.y; z < w.y + w.height; ++z)
                for (int x = w.x; x < w.x + w.width; ++x) ++covered[{x, z}];
        RectInt area = map->CollidersRect();
        for (int z = area.y - 1; z <= area.y + area.height; ++z)
            for (int x = area.x - 1; x <= area.x + area.width; ++x) {
                bool needsWall =
                    !Walkable(c.platforms, x, z) &&
                    (Walkable(c.platforms, x - 1, z - 1) || Walkable(c.platforms, x + 1, z - 1) ||
                     Walkable(c.platforms, x - 1, z + 1) || Walkable(c.platforms, x + 1, z + 1));
                auto it = covered.find({x, z});
                EXPECT_EQ(it == covered.end() ? 0 : it->second, needsWall ? 1 : 0) << x << "," << z;
                EXPECT_EQ(map->IsOnPlatform({x, z}), Walkable(c.platforms, x, z)) << x << "," << z;
            }
    }
}

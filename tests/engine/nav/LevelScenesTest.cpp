/*
 * Loads every level scene found among the assets into a runtime of its own, runs three frames and
 * reads the captured trace to check that exactly one navigation mesh was built, for that scene and
 * with polygons in it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Scene.h"

namespace NavTests {

// Every level scene builds a navigation mesh on its first frame, from its platforms once the level
// map's walls exist.
TEST(LevelScenes, EachBuildsItsNavigationMesh) {
    int levels = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Engine::Assets::Path("scenes"))) {
        std::string name = entry.path().stem().string();
        if (name.rfind("NLevel ", 0) != 0) continue;
        SCOPED_TRACE(name);
        ++levels;
        // Capture starts before the runtime exists, so a build during loading would be recorded as
        // well.
        Engine::Trace::Capture(true);
        {
            Engine::Runtime runtime;
            runtime.Scenes().LoadScene(name, Engine::LoadSceneMode::Single);
            for (int i = 0; i < 3; ++i) runtime.Frame(1.0f / 60.0f);
        }
        std::vector<nlohmann::json> lines = Engine::Trace::TakeCaptured();
        Engine::Trace::Capture(false);
        int built = 0;
        for (const auto& e : lines) {
            if (e["event"] != "navmesh_built") continue;
            ++built;
            EXPECT_EQ(e["scene"], name);
            EXPECT_GT(e["polygons"].get<int>(), 0);
        }
        EXPECT_EQ(built, 1);
    }
    // Without this the test would pass when no scene name matched the prefix.
    EXPECT_GE(levels, 1);
}

}  // namespace NavTests

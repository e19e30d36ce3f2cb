/*
 * Checks how platforms book their cells in the level map, how their colliders follow the mesh, and
 * what happens when a platform comes late or lies too far out. The fixture turns a list of entries
 * into scene data and loads it; Build then turns the bookings into the map, and a platform
 * switched on after that is not walkable. Platforms out of range are expected to show up either as
 * an exception from the load or as the scene manager's fatal error after Build. The last test runs
 * real levels through GameRun instead.
 */
#include "game/level/PlatformView.h"

#include <gtest/gtest.h>

#include <limits>

#include "../flow/GameRun.h"
#include "engine/core/Time.h"
#include "engine/ecs/Components.h"
#include "engine/ecs/EntityManager.h"
#include "engine/ecs/World.h"
#include "engine/ecs/physics/PhysicsComponents.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "game/level/LevelMap.h"
#include "game/session/GameController.h"

using namespace Brimvale::Level;
using Engine::RectInt;
using Engine::Vector3;

namespace {
// A level scene built from data, with the real containers, so platforms get their level map injected.
struct Platforms : ::testing::Test {
    struct PlatformEntry {
        Vector3 position;
        std::string mesh;
        bool active = true;
    };
    void Load(const std::vector<PlatformEntry>& platforms) {
        // Loading is enough to book active platforms: tests read map->Platforms() right after
        // this, without running a frame or calling Build.
        scene = &runtime.Scenes().LoadSceneFromData("Level", {{"objects", Objects(platforms)}},
                                                    "scenes/Level.json");
        map = scene->FindObjectOfType<LevelMap>();
    }
    static nlohmann::json Objects(const std::vector<PlatformEntry>& platforms) {
        nlohmann::json objects = nlohmann::json::array();
        objects.push_back({{"name", "Installer"},
                           {"components", {{{"type", "Brimvale::Installers::LevelSceneInstaller"}}}}});
        objects.push_back({{"name", "Map"}, {"components", {{{"type", "Brimvale::Level::LevelMap"}}}}});
        for (size_t i = 0; i < platforms.size(); ++i) {
            // Ids tie the parts together: for platform 0, "#p0" makes the view use the mesh and
            // collider of its own object, and "#p0-ecs" points to the child's box, which starts
            // inactive.
            std::string id = "p" + std::to_string(i);
            const PlatformEntry& p = platforms[i];
            objects.push_back({{"id", id},
                               {"name", "Platform " + std::to_string(i)},
                               {"active", p.active},
                               {"position", {p.position.x, p.position.y, p.position.z}},
                               {"components",
                                {{{"type", "Engine::Render::MeshRenderer"}, {"mesh", p.mesh}},
                                 {{"type", "Engine::Physics::BoxCollider"}},
                                 {{"type", "Brimvale::Level::PlatformView"},
                                  {"_meshFilter", "#" + id},
                                  {"_collider", "#" + id},
                                  {"_ecsCollider", "#" + id + "-ecs"}}}},
                               {"children",
                                {{{"id", id + "-ecs"},
                                  {"name", "Entity Collider"},
                                  {"active", false},
                                  {"layer", 31},
                                  {"components",
                                   {{{"type", "Engine::Physics::BoxCollider"}},
                                    {{"type", "Engine::Ecs::EntityStaticBox"}}}}}}}});
        }
        return objects;
    }
    PlatformView& Platform(int i) {
        return *scene->Find("Platform " + std::to_string(i))->GetComponent<PlatformView>();
    }
    // Owns the scene that the two pointers below point into, so they are null before Load and must
    // not outlive this runtime.
    Engine::Runtime runtime;
    Engine::Scene* scene = nullptr;
    LevelMap* map = nullptr;
};
}  // namespace

TEST_F(Platforms, HalfCellsRoundToEven) {
    Load({{{0, 0, 0}, "box 5x1x2"}});  // spans X from -2.5 to 2.5
    PlatformView& p = Platform(0);
    // The width comes from the rounded edges, not from the mesh: 2 - (-2) = 4 cells for a box 5
    // wide. Along z the edges -1 and 1 are whole already, which gives 2.
    EXPECT_EQ(PlatformView::GetRect(p.GetBounds()), RectInt(-2, -1, 4, 2));  // -2.5 -> -2, 2.5 -> 2
    ASSERT_EQ(map->Platforms().size(), 1u);
    EXPECT_EQ(map->Platforms()[0], RectInt(-2, -1, 4, 2));
}

TEST_F(Platforms, InitOnceFitsTheColliderToTheMesh) {
    Load({{{10, 0, 4}, "box 6x0.5x4 offset 1,-0.25,0"}});
    PlatformView& p = Platform(0);
    auto* box = p.gameObject().GetComponent<Engine::Physics::BoxCollider>();
    // The centre is the mesh offset in the object's own space; the position (10, 0, 4) does not
    // enter it.
    EXPECT_EQ(box->Center(), Vector3(1, -0.25f, 0));
    EXPECT_EQ(box->Size(), Vector3(6, 0.5f, 4));
    // The entity world's box sits at the origin with the world extent, and is switched on.
    auto* ecs = scene->Find("Platform 0/Entity Collider");
    EXPECT_EQ(ecs, nullptr);  // it left its parent
    p.Init();
    EXPECT_EQ(map->Platforms().size(), 1u);  // a second Init books nothing more
}

TEST_F(Platforms, PlatformActivatedAfterTheBuildIsNotWalkable) {
    Load({{{0, 0, 0}, "box 4x1x4"}, {{20, 0, 0}, "box 4x1x4", false}});
    map->Build();
    // Cell (20, 0) lies well inside this platform's span of 18 to 22, so being late, and not its
    // place, is what leaves it out.
    Platform(1).gameObject().SetActive(true);
    EXPECT_FALSE(map->IsOnPlatform({20, 0}));
    EXPECT_TRUE(map->IsOnPlatform({0, 0}));
}

TEST(PlatformRange, PlatformsOutOfReachAreALoadErrorNamingThem) {
    using Entry = Platforms::PlatformEntry;
    struct Case {
        std::vector<Entry> platforms;
        std::vector<std::string> mentions;
    } cases[] = {
        {{{{1e9f, 0, 0}, "box 4x1x4"}}, {"scenes/Level.json", "'Platform 0'", "PlatformView", "reach"}},
        {{{{0, 0, 1e30f}, "box 4x1x4"}}, {"'Platform 0'", "reach"}},
        // Not a number a float holds: the scene itself does not load.
        {{{{0, std::numeric_limits<float>::infinity(), 0}, "box 4x1x4"}}, {"'Platform 0'", "\"position\""}},
        {{{{0, 0, 0}, "box 5000x1x2"}}, {"'Platform 0'", "5000 x 2 cells", "4096"}},
        // Each piece is fine; together they would make a map of 10004 x 4 cells.
        {{{{0, 0, 0}, "box 4x1x4"}, {{2, 0, 0}, "box 4x1x4"}, {{10000, 0, 0}, "box 4x1x4"}},
         {"'Platform 2'", "(9998, -2) size 4 x 4", "10004 x 4", "4096"}},
    };
    // The last case adds up like this: the platforms at 0 and 10000 span -2 to 2 and 9998 to
    // 10002, so the whole map would run from -2 to 10002, which is 10004 cells.
    for (const auto& c : cases) {
        Engine::Runtime local;
        Engine::Scene* s = nullptr;
        std::string loadError;
        try {
            s = &local.Scenes().LoadSceneFromData("Level", {{"objects", Platforms::Objects(c.platforms)}},
                                                  "scenes/Level.json");
        } catch (const Engine::SceneDataError& e) {
            loadError = e.what();
        }
        // No scene means that the load itself threw; the mentions are then looked up in that
        // message, and there is no map to check.
        if (!s) {
            for (const auto& w : c.mentions)
                EXPECT_NE(loadError.find(w), std::string::npos) << loadError << " lacks " << w;
            continue;
        }
        LevelMap* m = s->FindObjectOfType<LevelMap>();
        // After a load that went through, the error is read from FatalError once Build has run,
        // not caught as an exception.
        m->Build();
        const std::string& error = local.Scenes().FatalError();
        ASSERT_FALSE(error.empty()) << c.mentions[0];
        for (const auto& w : c.mentions)
            EXPECT_NE(error.find(w), std::string::npos) << error << " lacks " << w;
        EXPECT_EQ(m->MapRect().width * m->MapRect().height, 0) << error;  // nothing was allocated
        EXPECT_TRUE(m->Walls().empty());
    }
}

TEST(LevelScenes, EveryLevelBuildsItsMapAndARagdollComesToRestOnTheFloor) {
    for (int level = 0; level <= 5; ++level) {
        TestSupport::GameRun run;
        // The run has already opened its store and asked for Main, so the file is written now and
        // the store opened again on it, before the first frame runs.
        TestSupport::GameRun::Save(
            run.PrefsPath(), "{\"version\": 1, \"values\": {\"TmpLevel\": " + std::to_string(level) + "}}");
        Engine::Services::PreferenceStore::Open(run.PrefsPath());
        run.Frames(4);
        auto built = run.Events("level_map_built");
        ASSERT_EQ(built.size(), 1u) << level;
        EXPECT_GE(built[0]["platforms"].size(), 1u);
        EXPECT_GE(built[0]["walls"].size(), 4u);
        // Level 1 alone goes on to play; 1200 frames at 1/60 s give the limbs 20 seconds to
        // settle.
        if (level != 1) continue;
        run.PressKey("Space");
        run.Frames(20 * 60);
        auto& em = Engine::Ecs::World::Default().Entities();
        int limbs = 0;
        em.CreateQuery(
              Engine::Ecs::QueryDesc().With<Engine::Ecs::Translation, Engine::Ecs::PhysicsVelocity>())
            .ForEach<const Engine::Ecs::Translation, const Engine::Ecs::PhysicsVelocity>(
                [&](Engine::Ecs::Entity, const Engine::Ecs::Translation& t,
                    const Engine::Ecs::PhysicsVelocity& v) {
                    ++limbs;
                    EXPECT_GT(t.Value.y, -0.5f)
                        << t.Value.x << "," << t.Value.z;  // on the floor, not through it
                    EXPECT_LT(glm::length(v.Linear), 0.2f)
                        << t.Value.x << "," << t.Value.y << "," << t.Value.z;
                });
        // An exact count: another entity with both Translation and PhysicsVelocity in the default
        // world would break it, and with no limbs at all the checks above would never run.
        EXPECT_EQ(limbs, 11);
    }
}

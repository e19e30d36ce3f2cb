#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "game/enemies/EnemyView.h"
#include "game/finish/FinishView.h"
#include "game/player/PlayerView.h"

namespace {

// The numbers of the level scenes on disk ("NLevel <N>").
std::set<int> LevelNumbers() {
    std::set<int> numbers;
    for (const auto& entry : std::filesystem::directory_iterator(Engine::Assets::Path("scenes"))) {
        std::string name = entry.path().stem().string();
        if (name.rfind("NLevel ", 0) == 0) numbers.insert(std::stoi(name.substr(7)));
    }
    return numbers;
}

// Whether the mesh holds a complete walk from `from` to `to` (not one that stops short of it), both
// standing on the mesh.
bool Walkable(const Engine::Nav::NavMesh& mesh, Engine::Vector3 from, Engine::Vector3 to) {
    const Engine::Vector3 extents{1.0f, 1.0f, 1.0f};
    Engine::Vector3 a, b;
    if (!mesh.FindNearest(from, extents, a) || !mesh.FindNearest(to, extents, b)) return false;
    return mesh.FindPath(from, to).complete;
}

}  // namespace

// The level scenes are numbered 0 .. N without a hole, and the game loops exactly the N after the
// tutorial: a level added without raising the count would never be played, one short of it
// would fail to load.
TEST(LevelScenes, MainLoopsEveryLevelAfterTheTutorial) {
    std::set<int> numbers = LevelNumbers();
    ASSERT_FALSE(numbers.empty());
    EXPECT_EQ(*numbers.begin(), 0);
    EXPECT_EQ(*numbers.rbegin() + 1, static_cast<int>(numbers.size())) << "a level number is missing";
    EXPECT_GE(numbers.size(), 11u) << "the tutorial and at least ten levels after it";

    nlohmann::json main = nlohmann::json::parse(Engine::Assets::ReadText("scenes/Main.json"));
    int count = -1;
    for (const auto& object : main["objects"])
        for (const auto& component : object.value("components", nlohmann::json::array()))
            if (component["type"] == "Brimvale::GameController")
                count = component.value("_levelScenesCount", -1);
    EXPECT_EQ(count, static_cast<int>(numbers.size()) - 1);
}

// Every level loads and, on its first frames, builds its map and navigation mesh, with its player,
// enemies to fight and a finish area with its finish-area enemies; the character can walk from the
// spawn to every enemy and to the finish (an island left without a bridge is walled off).
TEST(LevelScenes, EachLoadsWithPlayerEnemiesAndFinish) {
    for (int number : LevelNumbers()) {
        const std::string name = "NLevel " + std::to_string(number);
        SCOPED_TRACE(name);
        Engine::Trace::Capture(true);
        int fighters = 0, finishDudes = 0, players = 0, finishes = 0;
        {
            Engine::Runtime runtime;
            runtime.Scenes().LoadScene(name, Engine::LoadSceneMode::Single);
            for (int i = 0; i < 3; ++i) runtime.Frame(1.0f / 60.0f);
            Engine::Scene* scene = runtime.Scenes().GetSceneByName(name);
            ASSERT_NE(scene, nullptr);
            for (auto* enemy : scene->FindObjectsOfType<Brimvale::Enemies::EnemyView>(true))
                ++(enemy->IsFinishDude() ? finishDudes : fighters);
            auto playerViews = scene->FindObjectsOfType<Brimvale::Player::PlayerView>();
            auto finishViews = scene->FindObjectsOfType<Brimvale::FinishView>();
            players = static_cast<int>(playerViews.size());
            finishes = static_cast<int>(finishViews.size());
            auto* surface = scene->FindObjectOfType<Engine::Nav::NavMeshSurface>();
            ASSERT_TRUE(surface != nullptr && surface->Mesh() != nullptr);
            ASSERT_FALSE(playerViews.empty());
            ASSERT_FALSE(finishViews.empty());
            Engine::Vector3 spawn = playerViews[0]->transform().Position();
            // Enemies of later turns too, though they wait inactive.
            for (auto* enemy : scene->FindObjectsOfType<Brimvale::Enemies::EnemyView>(true)) {
                if (enemy->IsFinishDude()) continue;
                EXPECT_TRUE(Walkable(*surface->Mesh(), spawn, enemy->transform().Position()))
                    << enemy->gameObject().Name() << " cannot be reached";
            }
            EXPECT_TRUE(Walkable(*surface->Mesh(), spawn, finishViews[0]->transform().Position()))
                << "the finish cannot be reached";
        }
        std::vector<nlohmann::json> lines = Engine::Trace::TakeCaptured();
        Engine::Trace::Capture(false);
        int maps = 0, meshes = 0;
        for (const auto& e : lines) {
            if (e["event"] == "level_map_built") {
                ++maps;
                EXPECT_FALSE(e["platforms"].empty());
            }
            if (e["event"] == "navmesh_built") ++meshes;
        }
        EXPECT_EQ(maps, 1);
        EXPECT_EQ(meshes, 1);
        EXPECT_EQ(players, 1);
        EXPECT_GE(fighters, 1);
        EXPECT_EQ(finishes, 1);
        EXPECT_GE(finishDudes, 1);
    }
}

// Every level scene builds a navigation mesh on its first frame, from its platforms once the level
// map's walls exist.
TEST(LevelScenes, EachBuildsItsNavigationMesh) {
    int levels = 0;
    for (const auto& entry : std::filesystem::directory_iterator(Engine::Assets::Path("scenes"))) {
        std::string name = entry.path().stem().string();
        if (name.rfind("NLevel ", 0) != 0) continue;
        SCOPED_TRACE(name);
        ++levels;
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
    EXPECT_GE(levels, 1);
}

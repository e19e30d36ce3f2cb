// A scene with a physics world for layer names, helpers to lay out floors and walls, a navigation
// surface, agents, and a clock that runs the navigation step.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Trace.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"

namespace NavTests {

using namespace Engine;
using namespace Engine::Nav;

inline constexpr float kFrame = 1.0f / 60.0f;
inline constexpr int kWalls = 8;  // "Invisible Walls" in the project's physics settings

class NavTest : public ::testing::Test {
protected:
    NavTest() : world(Physics::PhysicsSettings::Load()) {
        Trace::Capture(true);
        surface = scene.CreateObject("Navigation").AddComponent<NavMeshSurface>();
        surface->SetSettings(NavigationSettings{});
    }
    ~NavTest() override { Trace::Capture(false); }

    GameObject& Box(const std::string& name, Vector3 center, Vector3 size, int layer = 0) {
        GameObject& go = scene.CreateObject(name);
        go.SetLayer(layer);
        go.transform().SetPosition(center);
        go.AddComponent<Physics::BoxCollider>()->SetSize(size);
        return go;
    }
    /// A floor whose top is at y = 0, `width` along X and `depth` along Z, centred on `center`.
    GameObject& Floor(float width, float depth, Vector3 center = Vector3(0)) {
        return Box("Floor", center + Vector3(0, -0.25f, 0), {width, 0.5f, depth});
    }
    GameObject& Wall(Vector3 center, Vector3 size) { return Box("Invisible Wall", center, size, kWalls); }

    NavMeshAgent& Agent(const std::string& name, Vector3 position) {
        GameObject& go = scene.CreateObject(name);
        go.transform().SetPosition(position);
        return *go.AddComponent<NavMeshAgent>();
    }
    void Build() { ASSERT_TRUE(surface->BuildNavMesh()); }
    void Step(float seconds = kFrame) { Navigation::Update(seconds); }
    /// Runs frames until `done` holds or `seconds` pass; true when it held.
    template <typename F>
    bool RunUntil(float seconds, F done) {
        for (float t = 0; t < seconds; t += kFrame) {
            Step();
            if (done()) return true;
        }
        return false;
    }
    static Vector3 At(const NavMeshAgent& a) { return a.transform().Position(); }
    static float Flat(Vector3 a, Vector3 b) { return glm::length(Vector2(a.x - b.x, a.z - b.z)); }

    Physics::PhysicsWorld world;  // first: outlives the scene's colliders
    SceneManager sm;
    Scene& scene = sm.CreateScene("Nav Test");
    NavMeshSurface* surface = nullptr;
};

}  // namespace NavTests

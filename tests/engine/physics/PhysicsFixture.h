// A physics world with one empty scene, and helpers to place boxes and run the simulation.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/SceneManager.h"

namespace PhysicsTests {

using namespace Engine;
using namespace Engine::Physics;

inline constexpr float kStep = 0.02f;

/// Records the colliders its object's trigger contacts report.
class ContactLog : public Component {
public:
    std::vector<Collider*> others;
    void OnTriggerEnter(Collider& other) override { others.push_back(&other); }
};

class PhysicsTest : public ::testing::Test {
protected:
    explicit PhysicsTest(PhysicsSettings settings = PhysicsSettings()) : world(std::move(settings)) {}

    GameObject& Box(const std::string& name, Vector3 position, Vector3 size = Vector3(1), int layer = 0,
                    Transform* parent = nullptr) {
        GameObject& go = scene.CreateObject(name, parent);
        go.SetLayer(layer);
        go.transform().SetPosition(position);
        go.AddComponent<BoxCollider>()->SetSize(size);
        return go;
    }
    Rigidbody& Body(GameObject& go) { return *go.AddComponent<Rigidbody>(); }
    BoxCollider& ColliderOf(GameObject& go) { return *go.GetComponent<BoxCollider>(); }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kStep + 0.5f); ++i) world.Step(kStep);
    }
    /// A floor whose top face is at y = 0.
    GameObject& Floor() { return Box("Floor", {0, -0.5f, 0}, {20, 1, 20}); }

    PhysicsWorld world;  // declared first: it outlives the scene's colliders
    SceneManager sm;
    Scene& scene = sm.CreateScene("T");
};

}  // namespace PhysicsTests

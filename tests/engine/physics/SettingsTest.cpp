/*
 * Pins down how physics settings come out of JSON, both on their own and as component data inside
 * a scene. The plain tests call PhysicsSettings directly and either read back layers, materials
 * and gravity or match the text of the SceneDataError thrown. The SceneData tests pass whole
 * scenes through the fixture's scene manager and inspect the components that result. Several
 * expectations rest on the project's own settings, in which layers 8 and 13 do not collide.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "PhysicsFixture.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneDataError.h"

namespace PhysicsTests {

using nlohmann::json;

TEST(PhysicsSettings, ProjectFileNamesLayersAndMaterials) {
    PhysicsSettings s = PhysicsSettings::Load();
    EXPECT_EQ(s.LayerName(8), "Invisible Walls");
    EXPECT_EQ(s.NameToLayer("Pushed Props"), 13);
    // -1 cannot be mistaken for a real layer, since layer numbers run from 0 to 31.
    EXPECT_EQ(s.NameToLayer("Nothing"), -1);
    EXPECT_FALSE(s.LayersCollide(13, 8)) << "the matrix is symmetric";
    EXPECT_TRUE(s.LayersCollide(13, 13));
    // Fatal on null, because the next line dereferences the result.
    ASSERT_NE(s.FindMaterial("Invisible Wall"), nullptr);
    EXPECT_EQ(s.FindMaterial("Invisible Wall")->friction, 0.0f);
    EXPECT_EQ(s.gravity, Vector3(0, -9.81f, 0));
}

TEST(PhysicsSettings, MalformedFilesNameTheFileAndField) {
    struct Case {
        const char* text;
        const char* field;
    };
    // The second member is the part of the message that must appear. 32 is one past the last
    // layer; in [[1, 2], [1]] the first pair is good, so the error has to carry index 1.
    const Case cases[] = {
        {R"([1, 2])", "file 'physics.json': expected an object"},
        {R"({"layer": {}})", "field 'layer': unknown field"},
        {R"({"layers": {"32": "Far"}})", "field 'layers.32': layer numbers run from 0 to 31"},
        {R"({"layers": {"x": "Far"}})", "field 'layers.x'"},
        {R"({"layers": {"1": "A", "2": "A"}})", "field 'layers.2': layer 1 has the same name"},
        {R"({"layers": {"3": 3}})", "field 'layers.3': expected a layer name"},
        {R"({"ignore": [[1, 2], [1]]})", "field 'ignore[1]': expected a layer pair"},
        {R"({"ignore": [["Walls", 2]]})", "field 'ignore[0]': no layer is named 'Walls'"},
        {R"({"ignore": [[-1, 2]]})", "field 'ignore[0]': layer numbers run from 0 to 31"},
        {R"({"gravity": [0, "down", 0]})", "field 'gravity'"},
        {R"({"materials": {"Ice": {"friction": -1}}})",
         "field 'materials.Ice': 'friction' must not be negative"},
        {R"({"materials": {"Ice": {"bounce": 1}}})",
         "field 'materials.Ice': unknown material field 'bounce'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // ADD_FAILURE does not end the test, so a case that parses without an error still lets the
        // later ones run. An exception of another type is not caught here and would end the loop.
        try {
            PhysicsSettings::Parse(json::parse(c.text), "physics.json");
            ADD_FAILURE() << "no error";
        } catch (const SceneDataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.field), std::string::npos) << e.what();
        }
    }
}

TEST(PhysicsSettings, AMissingOrBrokenFileFallsBackToEverythingColliding) {
    EXPECT_THROW(PhysicsSettings::Load("project/none.json"), SceneDataError);
    // Both counts below start here: the missing file adds one warning, the file of the wrong kind
    // adds one error, and neither adds to the other's count before it is checked.
    Log::ResetCounts();
    PhysicsSettings s = PhysicsSettings::LoadOrDefault("project/none.json");
    EXPECT_EQ(Log::WarningCount(), 1);
    // The project settings keep 8 and 13 apart, so true here shows that the defaults are in use.
    EXPECT_TRUE(s.LayersCollide(8, 13));
    // Files that are not physics settings:
    EXPECT_THROW(PhysicsSettings::Load("materials.json"), SceneDataError);
    EXPECT_TRUE(PhysicsSettings::LoadOrDefault("materials.json").LayersCollide(8, 13));
    EXPECT_EQ(Log::ErrorCount(), 1);
}

TEST(PhysicsSettings, TheRunsWorldUsesTheProjectFileUntilAnotherWorldIsMade) {
    // This is a plain TEST, so no fixture world exists and Instance() gives the world shared by
    // the run.
    PhysicsWorld& ambient = PhysicsWorld::Instance();
    EXPECT_FALSE(ambient.Settings().LayersCollide(8, 13));
    {
        // Constructing a world makes it the current instance, and destroying it hands the role
        // back to the one before.
        PhysicsWorld local;
        EXPECT_EQ(&PhysicsWorld::Instance(), &local);
    }
    EXPECT_EQ(&PhysicsWorld::Instance(), &ambient);
}

using SceneData = PhysicsTest;

TEST_F(SceneData, ComponentsReadTheirSettings) {
    json data = json::parse(R"({
      "objects": [
        { "id": "prop", "name": "Prop", "position": [0, 2, 0],
          "components": [
            { "type": "Engine::Physics::Rigidbody", "mass": 3, "isKinematic": true, "useGravity": false,
              "collisionDetection": "Continuous", "drag": 0.5, "constraints": ["FreezeRotation"] },
            { "type": "Engine::Physics::BoxCollider", "center": [0, 0.5, 0], "size": [2, 1, 2],
              "material": { "friction": 0.1, "bounciness": 0.5 } } ] },
        { "id": "coin", "name": "Coin",
          "components": [ { "type": "Engine::Physics::BoxCollider", "isTrigger": true } ] }
      ]
    })");
    Scene& s = sm.LoadSceneFromData("Data", data, "scenes/Data.json");
    auto* body = s.Find("Prop")->GetComponent<Rigidbody>();
    auto* box = s.Find("Prop")->GetComponent<BoxCollider>();
    // Fatal, as the checks below dereference both pointers.
    ASSERT_TRUE(body && box);
    EXPECT_EQ(body->Mass(), 3.0f);
    EXPECT_TRUE(body->IsKinematic());
    EXPECT_FALSE(body->UseGravity());
    EXPECT_EQ(body->CollisionDetection(), CollisionDetectionMode::Continuous);
    EXPECT_EQ(body->Drag(), 0.5f);
    EXPECT_EQ(body->Constraints(), RigidbodyConstraints::FreezeRotation);
    EXPECT_EQ(box->Center(), Vector3(0, 0.5f, 0));
    EXPECT_EQ(box->Size(), Vector3(2, 1, 2));
    EXPECT_EQ(box->Material(), (PhysicsMaterial{0.1f, 0.5f}));
    // The bounds centre is the object's position plus the collider's own centre: y = 2 + 0.5 =
    // 2.5. No step has run, so the bounds do not wait for the simulation.
    EXPECT_EQ(box->Bounds(), (Bounds{{0, 2.5f, 0}, {2, 1, 2}}));
    EXPECT_TRUE(s.Find("Coin")->GetComponent<BoxCollider>()->IsTrigger());
}

TEST_F(SceneData, MaterialsByNameComeFromTheWorldsSettings) {
    // Becomes the current world, so material names are looked up in the project's settings and not
    // in the default ones of the fixture's world.
    PhysicsWorld projectWorld(PhysicsSettings::Load());
    json data = json::parse(R"({ "objects": [
        { "name": "Wall", "components": [ { "type": "Engine::Physics::BoxCollider", "material": "Invisible Wall" } ] },
        { "name": "Odd", "components": [ { "type": "Engine::Physics::BoxCollider", "material": "Velvet" } ] } ] })");
    Log::ResetCounts();
    Scene& s = sm.LoadSceneFromData("Named", data, "scenes/Named.json");
    EXPECT_EQ(s.Find("Wall")->GetComponent<BoxCollider>()->Material().friction, 0.0f);
    EXPECT_EQ(s.Find("Odd")->GetComponent<BoxCollider>()->Material(), PhysicsMaterial{})
        << "unknown: default";
    // Only "Velvet" warns; "Invisible Wall" is found.
    EXPECT_EQ(Log::WarningCount(), 1);
    // projectWorld is a local and dies before the fixture's scene manager, so the scene is
    // unloaded while the world it was loaded under still exists.
    sm.UnloadAll();
}

TEST_F(SceneData, BadValuesNameTheField) {
    struct Case {
        const char* component;
        const char* message;
    };
    // Mass 0 sits right on the refused edge of "above 0", and one negative component is enough to
    // refuse a size.
    const Case cases[] = {
        {R"({"type": "Engine::Physics::Rigidbody", "collisionDetection": "Sometimes"})",
         "field 'collisionDetection': expected \"Discrete\" or \"Continuous\""},
        {R"({"type": "Engine::Physics::Rigidbody", "mass": 0})", "field 'mass': must be above 0"},
        {R"({"type": "Engine::Physics::Rigidbody", "constraints": ["FreezeTime"]})", "unknown constraint"},
        {R"({"type": "Engine::Physics::BoxCollider", "size": [1, -1, 1]})",
         "field 'size': sizes must not be negative"},
        {R"({"type": "Engine::Physics::BoxCollider", "material": {"bounciness": 2}})", "field 'material'"},
        {R"({"type": "Engine::Physics::BoxCollider", "isTrigger": "yes"})", "field 'isTrigger'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        // json::array keeps the one-element lists as arrays, while a brace list made up of pairs
        // that start with a string becomes an object.
        json data = {{"objects", json::array({{{"name", "Thing"},
                                               {"components", json::array({json::parse(c.component)})}}})}};
        try {
            sm.LoadSceneFromData("Bad", data, "scenes/Bad.json");
            ADD_FAILURE() << "no error";
        } catch (const SceneDataError& e) {
            // The message has to lead back to the bad value by scene path, object name and the
            // field or value at fault.
            std::string what = e.what();
            EXPECT_NE(what.find("scenes/Bad.json"), std::string::npos) << what;
            EXPECT_NE(what.find("object 'Thing'"), std::string::npos) << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
        }
    }
}

}  // namespace PhysicsTests

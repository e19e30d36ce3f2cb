/*
 * Loads small JSON scenes, has them converted to entities and inspects the resulting world. The
 * fixture subscribes the conversion to the scene manager's built event, so entities exist when
 * Load returns, while the authored objects last until the end of the frame. The test components
 * read their settings first and then add ECS components holding entity references. Through those
 * references the tests go from a referring entity to its prefab, and from the prefab to copies of
 * it.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ecs/World.h"
#include "engine/ecs/WorldPlacement.h"
#include "engine/ecs/conversion/ConversionContext.h"
#include "engine/ecs/conversion/ConvertScene.h"
#include "engine/ecs/conversion/IConvertToEntity.h"
#include "engine/ecs/physics/EntityStaticBox.h"
#include "engine/ecs/physics/PhysicsComponents.h"
#include "engine/ecs/physics/PhysicsSystems.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SettingsReader.h"
#include "support/FreshRun.h"
#include "support/TempDir.h"

namespace Engine::Ecs::ConversionTests {

// One log shared by the recorder components and the tests. The fixture clears it before each test,
// so entries from an earlier test don't leak in.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

/// Like a ragdoll root: references two limbs of its own template.
struct Limbs {
    Entity First, Second;
    // Passes the references themselves, not copies, so a visitor can overwrite them. That is how
    // an instantiated root comes to name its own limbs and not the template's.
    template <typename F>
    void VisitEntities(F&& visit) {
        visit(First);
        visit(Second);
    }
};
// Keeps the entity that stands for a referenced template, so a test can find the prefab with a
// query.
struct TemplateRef {
    Entity Value;
};

// Read turns the two "#id" settings into object pointers, and Convert exchanges each object for
// its entity. Both pointers are dereferenced unchecked, so a template using this component must
// set both fields.
class LimbsAuthoring final : public Component, public IConvertToEntity {
public:
    GameObject *first = nullptr, *second = nullptr;
    void Read(SettingsReader& r) override {
        r.Field("first", first);
        r.Field("second", second);
    }
    void Convert(Entity e, ConversionContext& ctx) override {
        ctx.Entities().AddComponent(e, Limbs{ctx.GetPrimaryEntity(*first), ctx.GetPrimaryEntity(*second)});
    }
};

// Asks for a template by name during conversion and stores the entity it gets back. Several
// components may name the same template, and a template may even name itself, which one test uses
// to provoke an error.
class TemplateRefAuthoring final : public Component, public IConvertToEntity {
public:
    std::string name;
    void Read(SettingsReader& r) override { r.Field("template", name); }
    void Convert(Entity e, ConversionContext& ctx) override {
        ctx.Entities().AddComponent(e, TemplateRef{ctx.DeclareReferencedTemplate(name)});
    }
};

/// Records wake-ups: authored objects must be gone before they wake.
class AwakeRecorder final : public Component {
public:
    // The object's name goes into the entry, so a test can tell which objects woke and which were
    // converted first.
    void Awake() override { Calls().push_back(gameObject().Name() + ".Awake"); }
};

namespace {

// This binary links these types directly, so a static initialiser can add them by name.
[[maybe_unused]] const bool kRegistered = [] {
    ComponentRegistry& components = ComponentRegistry::Instance();
    components.Add<LimbsAuthoring>();
    components.Add<TemplateRefAuthoring>();
    components.Add<AwakeRecorder>();
    return true;
}();

using nlohmann::json;

// A small ragdoll: a box torso and a capsule leg under it, joined by a hinge, and a head sphere
// on a cone-twist joint. The root references the torso and the leg.
const char* kRagdollTemplate = R"({
  "root": { "name": "Ragdoll", "components": [
      { "type": "Engine::Ecs::ConversionTests::LimbsAuthoring", "first": "#torso", "second": "#leg" } ],
    "children": [
      { "id": "torso", "name": "Torso", "position": [0, 1.2, 0], "components": [
          { "type": "Engine::Ecs::PhysicsBodyAuthoring", "shape": "box", "size": [0.4, 0.6, 0.25], "mass": 5 } ],
        "children": [
          { "id": "leg", "name": "Leg", "position": [0, -0.65, 0], "components": [
              { "type": "Engine::Ecs::PhysicsBodyAuthoring", "shape": "capsule", "radius": 0.1, "height": 0.7, "mass": 2 },
              { "type": "Engine::Ecs::PhysicsJointAuthoring", "connectedBody": "#torso", "kind": "hinge",
                "pivot": [0, 0.3, 0], "axis": [1, 0, 0], "lowerLimit": -90, "upperLimit": 20 } ] },
          { "name": "Head", "position": [0, 0.45, 0], "components": [
              { "type": "Engine::Ecs::PhysicsBodyAuthoring", "shape": "sphere", "radius": 0.15, "mass": 1 },
              { "type": "Engine::Ecs::PhysicsJointAuthoring", "connectedBody": "#torso", "pivot": [0, -0.15, 0],
                "axis": [0, 1, 0], "swing1": 30, "swing2": 30, "twist": 20 } ] },
          { "name": "Badge", "position": [0, 0, 0.2] } ] } ] } })";

// Members are destroyed in reverse order, so the subscription ends before the world and the scene
// manager that its callback works with.
struct ConversionFixture : ::testing::Test {
    TestSupport::FreshRun run;
    TestSupport::TempDir dir;
    SceneManager sm;
    World world;
    Subscription wiring;

    void SetUp() override {
        Calls().clear();
        Assets::SetRoot(dir.Path());
        dir.Write("templates/Ragdoll.json", kRagdollTemplate);
        // The callback runs while the scene is loading, before its objects wake. Later checks
        // depend on this: a converted object must leave no Awake entry.
        wiring = sm.OnSceneBuilt.Subscribe([this](Scene& s) { ConvertScene(s, world); });
    }
    void TearDown() override { Assets::SetRoot(BRIMVALE_ASSETS_DIR); }
    // Wraps a bare object array into a whole scene document, so each test writes only its objects.
    // The conversion has run by the time this returns.
    Scene& Load(const char* objects) {
        return sm.LoadSceneFromData("Level", json::parse(std::string(R"({"objects": )") + objects + "}"),
                                    "scenes/Level.json");
    }
    EntityManager& em() { return world.Entities(); }
};

TEST_F(ConversionFixture, TreeBecomesEntitiesWithPlacementAndParentsAndTheAuthoredObjectsGo) {
    Scene& scene = Load(R"([
      { "name": "Rig", "position": [1, 0, 0], "rotation": [0, 90, 0], "scale": [2, 2, 2],
        "components": [ { "type": "Engine::Ecs::ConvertToEntity" } ],
        "children": [ { "name": "Arm", "position": [0, 0, 2],
                        "components": [ { "type": "Engine::Ecs::ConversionTests::AwakeRecorder" } ],
                        "children": [ { "name": "Hand", "active": false } ] } ] },
      { "name": "Plain", "components": [ { "type": "Engine::Ecs::ConversionTests::AwakeRecorder" } ] }
    ])");

    EntityQuery placed = em().CreateQuery(QueryDesc().With<Translation>().IncludeDisabled());
    // Rig, Arm and Hand. Hand is inactive and counted only because of IncludeDisabled; Plain has
    // no ConvertToEntity and gets no entity.
    ASSERT_EQ(placed.CalculateEntityCount(), 3);
    Entity rig = em().CreateQuery(QueryDesc().With<Translation>().Without<Parent>()).GetSingletonEntity();
    EXPECT_EQ(em().GetComponent<Translation>(rig).Value, Vector3(1, 0, 0));
    EXPECT_NEAR((em().GetComponent<Rotation>(rig).Value * Vector3(0, 0, 1)).x, 1, 1e-5)
        << "turned 90 about Y";
    // Hand has a parent too, but disabled entities are left out by default, so Arm is the single
    // match that a singleton lookup needs.
    Entity arm = em().CreateQuery(QueryDesc().With<Parent>()).GetSingletonEntity();
    EXPECT_EQ(em().GetComponent<Parent>(arm).Value, rig);
    // Arm sits 2 along Z under a parent scaled by 2, which makes 4.
    EXPECT_NEAR(glm::distance(em().GetComponent<Translation>(arm).Value, Vector3(0, 0, 4)), 0, 1e-5)
        << "children are placed relative to their parent, the parent's scale folded in";
    // The authored objects still exist at this point, so their transform can serve as the expected
    // value. Both should give (5, 0, 0): the 4 along Z turns onto X and is added to the rig's 1.
    EXPECT_NEAR(
        glm::distance(WorldPlacement(em(), arm).Position, scene.Find("Rig/Arm")->transform().Position()), 0,
        1e-5);
    // An inactive object becomes an entity with Disabled, still linked to its parent.
    Entity hand = em().CreateQuery(QueryDesc().With<Disabled>()).GetSingletonEntity();
    EXPECT_EQ(em().GetComponent<Parent>(hand).Value, arm);

    EXPECT_EQ(Calls(), (std::vector<std::string>{"Plain.Awake"})) << "converted objects never wake";
    // Removal of the converted objects waits for the end of the frame, so the lookups of Rig have
    // to come after this call.
    sm.EndOfFrame();
    EXPECT_EQ(scene.Find("Rig"), nullptr);
    EXPECT_NE(scene.Find("Plain"), nullptr);
}

TEST_F(ConversionFixture, ReferencedTemplateConvertsOnceIntoAPrefabWithItsGroupAndBodies) {
    Load(R"([
      { "name": "RefA", "components": [ { "type": "Engine::Ecs::ConvertToEntity" },
          { "type": "Engine::Ecs::ConversionTests::TemplateRefAuthoring", "template": "Ragdoll" } ] },
      { "name": "RefB", "components": [ { "type": "Engine::Ecs::ConvertToEntity" },
          { "type": "Engine::Ecs::ConversionTests::TemplateRefAuthoring", "template": "Ragdoll" } ] }
    ])");
    std::vector<Entity> refs = em().CreateQuery(QueryDesc().With<TemplateRef>()).ToEntityArray();
    ASSERT_EQ(refs.size(), 2u);
    Entity prefab = em().GetComponent<TemplateRef>(refs[0]).Value;
    EXPECT_EQ(em().GetComponent<TemplateRef>(refs[1]).Value, prefab) << "converted once";
    ASSERT_TRUE(em().HasComponent<Prefab>(prefab));

    const auto& group = em().GetComponent<LinkedEntityGroup>(prefab).Entities;
    // The order counts as well as the size: the root is first, and the badge is picked out by its
    // index further down.
    ASSERT_EQ(group.size(), 7u);  // root, torso, leg, head, badge, two joints
    EXPECT_EQ(group[0], prefab);
    for (Entity e : group) EXPECT_TRUE(em().HasComponent<Prefab>(e));
    const Limbs& limbs = em().GetComponent<Limbs>(prefab);
    EXPECT_FALSE(em().HasComponent<Parent>(limbs.First)) << "bodies move in world space";
    // The leg is 0.65 below a torso at 1.2, so it lands at 0.55. As a body it has no parent, and
    // its translation is measured from the template's origin.
    EXPECT_NEAR(em().GetComponent<Translation>(limbs.Second).Value.y, 0.55f, 1e-5)
        << "template-space placement";
    // Queries skip prefabs unless asked, so without IncludePrefabs the template's joints would not
    // be counted.
    EXPECT_EQ(em().CreateQuery(QueryDesc().With<PhysicsJoint>().IncludePrefabs()).CalculateEntityCount(), 2);
    Entity badge = group[4];
    EXPECT_EQ(em().GetComponent<Parent>(badge).Value, limbs.First)
        << "a plain child keeps following its body";

    // A copy of the template carries its joints over to its own bodies.
    Entity copy = em().Instantiate(prefab);
    const Limbs& copied = em().GetComponent<Limbs>(copy);
    PhysicsJoint hinge;
    // Prefabs are left out here, so this sees only the joints of the copy. The head's joint is of
    // another kind, which leaves the leg's hinge as the one match.
    em().CreateQuery(QueryDesc().With<PhysicsJoint>())
        .ForEach<const PhysicsJoint>([&](const PhysicsJoint& j) {
            if (j.Kind == JointKind::Hinge) hinge = j;
        });
    EXPECT_EQ(hinge.BodyA, copied.First);
    EXPECT_EQ(hinge.BodyB, copied.Second);
    // Body A is the connected torso and body B the leg that carries the joint. The pivot is
    // authored in leg space at 0.3, which in torso space is -0.65 + 0.3 = -0.35.
    EXPECT_NEAR(glm::distance(hinge.PivotA, Vector3(0, -0.35f, 0)), 0, 1e-5);
    EXPECT_NEAR(glm::distance(hinge.PivotB, Vector3(0, 0.3f, 0)), 0, 1e-5);
}

TEST_F(ConversionFixture, ConvertedRagdollDroppedOnAPlatformBoxComesToRest) {
    AddPhysicsSystems(world);
    Time::SetFixedDeltaTime(0.02f);
    Scene& scene = Load(R"([
      { "name": "Ref", "components": [ { "type": "Engine::Ecs::ConvertToEntity" },
          { "type": "Engine::Ecs::ConversionTests::TemplateRefAuthoring", "template": "Ragdoll" } ] },
      { "name": "Platform" }
    ])");
    auto* box = scene.Find("Platform")->AddComponent<EntityStaticBox>();
    box->SetWorld(world);
    box->SetEnabled(false);
    // Centred at -0.5 with a height of 1, the box has its top at y = 0; the height limits at the
    // end are measured from there.
    box->SetBox({0, -0.5f, 0}, {6, 1, 6});
    box->SetEnabled(true);

    Entity prefab =
        em().GetComponent<TemplateRef>(em().CreateQuery(QueryDesc().With<TemplateRef>()).GetSingletonEntity())
            .Value;
    Entity ragdoll = em().Instantiate(prefab);
    // The group also lists the root, the badge and the joints, which have no velocity, hence the
    // Try lookup.
    for (Entity e : em().GetComponent<LinkedEntityGroup>(ragdoll).Entities)
        if (auto* v = em().TryGetComponent<PhysicsVelocity>(e)) v->Linear = {1, 4, 0};
    // 250 steps of 0.02 give the ragdoll 5 seconds to fall and settle.
    for (int i = 0; i < 250; ++i) world.Update();

    for (Entity e : em().GetComponent<LinkedEntityGroup>(ragdoll).Entities) {
        const auto* v = em().TryGetComponent<PhysicsVelocity>(e);
        if (!v) continue;
        Vector3 p = em().GetComponent<Translation>(e).Value;
        // A NaN or an infinity in any one coordinate makes the sum non-finite, so one test covers
        // all three.
        EXPECT_TRUE(std::isfinite(p.x + p.y + p.z));
        EXPECT_GT(p.y, 0.0f);
        // A torso still upright would have its centre well above this, so the limit shows that the
        // ragdoll has fallen over.
        EXPECT_LT(p.y, 0.5f);
        EXPECT_LT(glm::length(v->Linear) + glm::length(v->Angular), 0.05f);
    }
}

TEST_F(ConversionFixture, ABrokenComponentIsLoggedAndTheRestConverts) {
    // Three separate faults are set up: a shape that doesn't exist, a template that refers to
    // itself, and further down a joint connected to an object without a body. Each must cost one
    // error and leave its neighbours converted.
    dir.Write("templates/Bad.json", R"({"root": {"name": "Bad", "components": [
        { "type": "Engine::Ecs::PhysicsBodyAuthoring", "shape": "cone" } ] } })");
    dir.Write("templates/Loop.json", R"({"root": {"name": "Loop", "components": [
        { "type": "Engine::Ecs::ConversionTests::TemplateRefAuthoring", "template": "Loop" } ] } })");
    std::vector<std::string> errors;
    // The listener writes into a local vector, so it must not outlive this test.
    Log::SetListener([&](LogLevel level, std::string_view m) {
        if (level == LogLevel::Error) errors.emplace_back(m);
    });
    Load(R"([
      { "name": "Root", "components": [ { "type": "Engine::Ecs::ConvertToEntity" } ], "children": [
        { "name": "BadRef", "components": [
            { "type": "Engine::Ecs::ConversionTests::TemplateRefAuthoring", "template": "Bad" } ] },
        { "name": "LoopRef", "components": [
            { "type": "Engine::Ecs::ConversionTests::TemplateRefAuthoring", "template": "Loop" } ] },
        { "name": "Loose", "components": [
            { "type": "Engine::Ecs::PhysicsBodyAuthoring" },
            { "type": "Engine::Ecs::PhysicsJointAuthoring", "connectedBody": "#nobody" } ] },
        { "id": "nobody", "name": "NoBody" },
        { "name": "Fine", "components": [ { "type": "Engine::Ecs::PhysicsBodyAuthoring", "mass": 0 } ] } ] }
    ])");
    // Taken off before the first ASSERT, because a failed ASSERT leaves the function at once and
    // the listener would keep a reference to a dead vector.
    Log::SetListener(nullptr);
    ASSERT_EQ(errors.size(), 3u);
    // The fault lies inside the template, but the message has to name the scene object that asked
    // for it.
    EXPECT_NE(errors[0].find("'BadRef'"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("shape"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("refers to itself"), std::string::npos) << errors[1];
    EXPECT_NE(errors[2].find("'NoBody' has no PhysicsBodyAuthoring"), std::string::npos) << errors[2];
    // Loose keeps its collider although its joint failed, and a mass of 0 doesn't stop Fine from
    // getting one.
    EXPECT_EQ(em().CreateQuery(QueryDesc().With<PhysicsCollider>()).CalculateEntityCount(),
              2);  // Loose, Fine
    EXPECT_EQ(em().CreateQuery(QueryDesc().With<PhysicsJoint>()).CalculateEntityCount(), 0);
}

}  // namespace
}  // namespace Engine::Ecs::ConversionTests

/*
 * Feeds JSON scenes and templates to a scene manager and checks the objects they become, the
 * errors they give and the frames that asynchronous loading takes. Direct loads pass parsed JSON
 * along with the path that errors name, while templates and asynchronous loads read files the test
 * has written under a temporary asset root. The test components log their callbacks in a shared
 * list, which shows whether objects woke up and in what order. Asynchronous loads move on through
 * EndOfFrame, which stands for one frame passing.
 */
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "engine/core/Assets.h"
#include "engine/scene/SceneDataError.h"
#include "engine/scene/SceneManager.h"
#include "support/TempDir.h"

using namespace Engine;
using nlohmann::json;
using SceneTests::Calls;

namespace {
// GoogleTest builds a new fixture for each test, so the directory and the manager start afresh.
// The call list is shared between tests and has to be emptied by hand.
class SceneData : public ::testing::Test {
protected:
    void SetUp() override {
        Calls().clear();
        Assets::SetRoot(dir.Path());
    }
    // The asset root is shared by the whole process while the directory belongs to one test, so
    // the root is put back before the next test runs.
    void TearDown() override { Assets::SetRoot(BRIMVALE_ASSETS_DIR); }
    TestSupport::TempDir dir;
    SceneManager sm;

    // Loads under a fixed name and path, which is why the expected messages mention
    // scenes/Bad.json. Only SceneDataError is caught; another exception would fail the test.
    std::string ErrorOf(const json& scene) {
        try {
            sm.LoadSceneFromData("Bad", scene, "scenes/Bad.json");
        } catch (const SceneDataError& e) {
            return e.what();
        }
        return "";
    }
};
}  // namespace

TEST_F(SceneData, ReadsObjectsSettingsAndReferences) {
    json scene = json::parse(R"({
      "scene": "Level",
      "objects": [
        { "id": "rec", "name": "Recorder", "components": [ { "type": "SceneTests::Recorder", "tag": "r" } ] },
        { "name": "Holder", "position": [1, 2, 3], "rotation": [0, 90, 0], "layer": 8,
          "components": [ { "type": "SceneTests::Settings", "count": 3, "label": "x", "offset": [1, 0, 0],
                            "tint": "#ff800080", "target": "#rec", "recorder": "#rec", "list": [1, 2] } ],
          "children": [ { "name": "Child", "active": false } ] }
      ] })");
    Scene& s = sm.LoadSceneFromData("Level", scene, "scenes/Level.json");
    GameObject* holder = s.Find("Holder");
    ASSERT_NE(holder, nullptr);
    auto* st = holder->GetComponent<SceneTests::Settings>();
    ASSERT_NE(st, nullptr);
    EXPECT_EQ(st->count, 3);
    EXPECT_EQ(st->speed, 1);  // optional, absent
    // The same "#rec" fills two fields of different types: this one gets the object with that id,
    // the next one the component on that object.
    EXPECT_EQ(st->target, s.Find("Recorder"));
    EXPECT_EQ(st->recorder, s.Find("Recorder")->GetComponent<SceneTests::Recorder>());
    // The second pair of hex digits is green: 0x80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(st->tint.g, 128 / 255.0f, 1e-6);
    EXPECT_EQ(st->list, (std::vector<int>{1, 2}));
    EXPECT_EQ(holder->Layer(), 8);
    // A turn of 90 degrees about y swings the forward direction onto +x.
    EXPECT_NEAR(holder->transform().Forward().x, 1, 1e-5);
    EXPECT_FALSE(s.Find("Holder/Child")->ActiveSelf());
    EXPECT_EQ(Calls(), (std::vector<std::string>{"r.Awake", "r.OnEnable"}));  // settings read before Awake
}

TEST_F(SceneData, TemplatesInstantiateWithOverrides) {
    // The template refers to its own child by id. Each instance must resolve "#eye" to its own
    // copy of the eye, though several instances share one scene.
    dir.Write("templates/Enemy.json", R"({
      "template": "Enemy",
      "root": { "name": "Enemy", "components": [ { "type": "SceneTests::Settings", "count": 1, "target": "#eye" } ],
                "children": [ { "id": "eye", "name": "Eye" } ] } })");
    // Three uses side by side: an instance with an id and overrides, one left as the template has
    // it, and an object that refers to the first from outside.
    json scene = json::parse(R"({ "objects": [
        { "id": "boss", "template": "Enemy", "name": "Boss", "position": [4, 0, 0],
          "components": [ { "type": "SceneTests::Settings", "count": 2 } ] },
        { "template": "Enemy" },
        { "name": "Pointer", "components": [ { "type": "SceneTests::Settings", "count": 0, "target": "#boss" } ] }
      ] })");
    Scene& s = sm.LoadSceneFromData("L", scene, "scenes/L.json");
    GameObject* boss = s.Find("Boss");
    ASSERT_NE(boss, nullptr);
    auto* st = boss->GetComponent<SceneTests::Settings>();
    EXPECT_EQ(st->count, 2);                                              // overridden
    EXPECT_EQ(st->target, &boss->transform().GetChild(0)->gameObject());  // its own eye
    // The override is merged into the template's component of the same type; it does not add a
    // second one.
    EXPECT_EQ(boss->GetComponents<SceneTests::Settings>().size(), 1u);
    EXPECT_EQ(s.Find("Enemy")->GetComponent<SceneTests::Settings>()->count, 1);
    // The id on the placing entry stands for the root of the instance, so other objects can point
    // at it.
    EXPECT_EQ(s.Find("Pointer")->GetComponent<SceneTests::Settings>()->target, boss);

    GameObject& copy = sm.Instantiate("Enemy", {7, 0, 1});
    EXPECT_EQ(copy.transform().Position(), Vector3(7, 0, 1));
    // A copy made in code also points at its own child, not at that of an instance already in the
    // scene.
    EXPECT_EQ(copy.GetComponent<SceneTests::Settings>()->target, &copy.transform().GetChild(0)->gameObject());
}

TEST_F(SceneData, MalformedDataNamesFileObjectComponentAndField) {
    // A faulty scene and the pieces its error must contain. Each piece is searched for by itself,
    // so their order and the wording between them are free. The 1e39 in two of the scenes is a
    // valid double but lies beyond the largest float, about 3.4e38.
    struct Case {
        const char* scene;
        std::vector<std::string> mentions;
    } cases[] = {
        {R"({ "objects": [ { "name": "A", "components": [ { "type": "SceneTests::Settings" } ] } ] })",
         {"scenes/Bad.json", "'A'", "SceneTests::Settings", "'count'", "missing"}},
        {R"({ "objects": [ { "name": "A", "components": [ { "type": "SceneTests::Settings", "count": "x" } ] } ] })",
         {"'A'", "'count'", "whole number"}},
        {R"({ "objects": [ { "name": "A", "components": [ { "type": "SceneTests::Settings", "count": 1, "target": "#nope" } ] } ] })",
         {"'target'", "nope"}},
        {R"({ "objects": [ { "name": "A", "components": [ { "type": "No::Such" } ] } ] })",
         {"'A'", "No::Such", "unknown component type"}},
        {R"({ "objects": [ { "name": "A", "positon": [0, 0, 0] } ] })", {"'A'", "positon"}},
        // A misspelt field would keep its default without a word: it is an error naming it.
        {R"({ "objects": [ { "name": "A", "components": [ { "type": "SceneTests::Settings", "count": 1, "sped": 2 } ] } ] })",
         {"scenes/Bad.json", "'A'", "SceneTests::Settings", "field 'sped'", "unknown field"}},
        {R"({ "objects": [ { "name": "A", "components": [ { "type": "SceneTests::Settings", "count": 1, "speed": 1e39 } ] } ] })",
         {"'A'", "field 'speed'", "float"}},
        {R"({ "objects": [ { "name": "A", "position": [0, 0] } ] })", {"'A'", "position"}},
        {R"({ "objects": [ { "name": "A", "position": [0, 1e39, 0] } ] })", {"'A'", "position"}},
        {R"({ "objects": [ { "template": "Missing" } ] })", {"scenes/Bad.json", "Missing"}},
        {R"({ "objects": [ { "id": "x" }, { "id": "x" } ] })", {"duplicate id 'x'"}},
        {R"({ "objs": [] })", {"scenes/Bad.json", "objects"}},
        {R"({ "objects": [], "lights": [] })", {"scenes/Bad.json", "unknown key \"lights\""}},
        {R"({ "objects": [ { "template": "Misspelt" } ] })",
         {"templates/Misspelt.json", "unknown key \"rot\""}},
        {R"({ "objects": [ { "template": "Renamed" } ] })", {"templates/Renamed.json", "another template"}},
        // A placed template's override is read with the template's component: misspelt, it names
        // the placing file.
        {R"({ "objects": [ { "template": "WithSettings", "components": [ { "type": "SceneTests::Settings", "lable": "x" } ] } ] })",
         {"scenes/Bad.json", "field 'lable'", "unknown field"}},
    };
    // These files must exist before the loop loads the scenes that place them. The first has a
    // wrong key and the second a name that differs from its file's. The third is well formed, so
    // that the fault lies in the scene's override.
    dir.Write("templates/Misspelt.json",
              R"({ "template": "Misspelt", "root": { "name": "M" }, "rot": [0, 90, 0] })");
    dir.Write("templates/Renamed.json", R"({ "template": "Other", "root": { "name": "R" } })");
    dir.Write(
        "templates/WithSettings.json",
        R"({ "root": { "name": "W", "components": [ { "type": "SceneTests::Settings", "count": 1 } ] } })");
    for (const auto& c : cases) {
        std::string error = ErrorOf(json::parse(c.scene));
        ASSERT_FALSE(error.empty()) << c.scene;
        for (const auto& m : c.mentions)
            EXPECT_NE(error.find(m), std::string::npos) << error << " lacks " << m;
    }
    EXPECT_TRUE(Calls().empty());  // nothing of a failed scene woke up
    // One manager took all the failing loads, so a scene left behind by one of them would show up
    // here.
    EXPECT_TRUE(sm.LoadedScenes().empty());
}

namespace {
// An object entry with `depth` levels of children; the innermost entry gets `leaf` as extra keys.
std::string NestedObject(int depth, const std::string& leaf = "") {
    std::string s;
    // Starts at 1 because the leaf is a level itself: depth 3 writes two wrappers around it. The
    // closing loop has to run the same number of times.
    for (int i = 1; i < depth; ++i) s += R"({"name": "c", "children": [)";
    s += R"({"name": "leaf")" + (leaf.empty() ? "" : ", " + leaf) + "}";
    for (int i = 1; i < depth; ++i) s += "]}";
    return s;
}
}  // namespace

TEST_F(SceneData, DeepNestingIsALoadErrorNamingTheFile) {
    // Deep enough to exhaust the stack of a recursive build.
    dir.Write("scenes/Deep.json", R"({"objects": [)" + NestedObject(20000) + "]}");
    // The load fails in a later frame, when this call has long returned, so the error is read from
    // the manager and not caught.
    sm.LoadSceneAsync("Deep", LoadSceneMode::Additive);
    for (int frame = 0; frame < 4; ++frame) sm.EndOfFrame();  // read, parse, build
    EXPECT_NE(sm.FatalError().find("scenes/Deep.json"), std::string::npos) << sm.FatalError();
    EXPECT_NE(sm.FatalError().find("nest deeper than"), std::string::npos) << sm.FatalError();

    dir.Write("templates/DeepTemplate.json",
              R"({"template": "DeepTemplate", "root": )" + NestedObject(20000) + "}");
    // The scene itself is shallow here, so the error has to name the template's file and not the
    // file that places it.
    std::string error = ErrorOf(json::parse(R"({"objects": [{"template": "DeepTemplate"}]})"));
    EXPECT_NE(error.find("templates/DeepTemplate.json"), std::string::npos) << error;
    EXPECT_NE(error.find("nest deeper than"), std::string::npos) << error;

    // Each file is shallow enough on its own; together the objects nest too deeply.
    dir.Write("templates/Tower.json", R"({"template": "Tower", "root": )" + NestedObject(100) + "}");
    // The entry that places the template becomes its root, so the depths add up to 99 + 100 = 199,
    // above the limit of 128.
    error = ErrorOf(json::parse(R"({"objects": [)" + NestedObject(100, R"("template": "Tower")") + "]}"));
    EXPECT_NE(error.find("objects nest deeper than 128"), std::string::npos) << error;

    // Ordinary depths load: 19 levels of the scene, then the template's 100.
    Scene& s = sm.LoadSceneFromData(
        "Tall", json::parse(R"({"objects": [)" + NestedObject(20, R"("template": "Tower")") + "]}"),
        "scenes/Tall.json");
    // Each level is one object and the placing entry adds none of its own: 19 + 100 = 119.
    EXPECT_EQ(s.ObjectCount(), 119u);
}

TEST_F(SceneData, SyntaxErrorsNameFileLineAndColumn) {
    // The parser stops at the brace after the stray comma. In the third line four spaces, the
    // opening brace, "name", the colon, a space, "A" and the comma take 17 columns, so the brace
    // is at 18.
    dir.Write("scenes/Broken.json", "{\n  \"objects\": [\n    {\"name\": \"A\",}\n  ]\n}");
    sm.LoadSceneAsync("Broken", LoadSceneMode::Additive);
    for (int frame = 0; frame < 3; ++frame) sm.EndOfFrame();
    EXPECT_NE(sm.FatalError().find("file 'scenes/Broken.json', line 3, column 18: not valid JSON"),
              std::string::npos)
        << sm.FatalError();
    // The text ends after 21 characters, so the error points one column past the last of them.
    dir.Write("templates/Torn.json", "{\"root\": {\"name\": \"T\"");
    std::string error = ErrorOf(json::parse(R"({"objects": [{"template": "Torn"}]})"));
    EXPECT_NE(error.find("file 'templates/Torn.json', line 1, column 22: not valid JSON"), std::string::npos)
        << error;
}

TEST_F(SceneData, AsyncLoadHoldsActivationAndReportsProgress) {
    dir.Write("scenes/Main.json",
              R"({ "objects": [ { "components": [ { "type": "SceneTests::Recorder", "tag": "m" } ] } ] })");
    auto op = sm.LoadSceneAsync("Main", LoadSceneMode::Additive);
    // Set before the first frame passes, so the load cannot reach activation ahead of the hold.
    op->AllowSceneActivation = false;
    bool completed = false;
    op->OnCompleted([&](AsyncOperation&) { completed = true; });
    EXPECT_EQ(op->Progress(), 0);
    float last = 0;
    // Runs for more frames than the load needs, to show that progress does not fall back and that
    // the hold lasts.
    for (int i = 0; i < 6; ++i) {
        sm.EndOfFrame();
        EXPECT_GE(op->Progress(), last);
        last = op->Progress();
    }
    // A held load rests at 0.9 with only activation left to do; no component has woken up yet.
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    EXPECT_FALSE(completed);
    EXPECT_TRUE(Calls().empty());
    op->AllowSceneActivation = true;
    // With the hold lifted, a single frame activates the scene, calls the completion callback and
    // marks the operation as done.
    sm.EndOfFrame();
    EXPECT_TRUE(completed);
    EXPECT_TRUE(op->IsDone());
    EXPECT_NE(sm.GetSceneByName("Main"), nullptr);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"m.Awake", "m.OnEnable"}));

    // A scene without a file ends its operation in the first frame. The operation counts as done,
    // so callers must look at Error to tell failure from success.
    auto missing = sm.LoadSceneAsync("Nowhere", LoadSceneMode::Additive);
    sm.EndOfFrame();
    EXPECT_TRUE(missing->IsDone());
    EXPECT_NE(missing->Error().find("Nowhere"), std::string::npos);
    EXPECT_NE(sm.FatalError().find("Nowhere"), std::string::npos);
}

// A prepared scene is read and built over the frames before its change and only activated by the
// LoadScene that asks for it; one not used is cancelled and holds no later load back.
TEST_F(SceneData, PreparedSceneIsBuiltAheadAndActivatedByItsLoad) {
    dir.Write("scenes/Next.json",
              R"({ "objects": [ { "components": [ { "type": "SceneTests::Recorder", "tag": "n" } ] } ] })");
    dir.Write("scenes/Other.json",
              R"({ "objects": [ { "components": [ { "type": "SceneTests::Recorder", "tag": "o" } ] } ] })");
    auto prepared = sm.PrepareScene("Next", LoadSceneMode::Single);
    // Enough frames to read, parse and build the scene, which then waits at 0.9 and cannot yet be
    // found by name.
    for (int i = 0; i < 4; ++i) sm.EndOfFrame();
    EXPECT_FLOAT_EQ(prepared->Progress(), 0.9f);
    EXPECT_EQ(sm.GetSceneByName("Next"), nullptr);
    EXPECT_TRUE(Calls().empty());
    // Asks for the scene that was prepared, so the waiting operation itself is finished within one
    // frame.
    sm.LoadScene("Next", LoadSceneMode::Single);
    sm.EndOfFrame();
    EXPECT_TRUE(prepared->IsDone());
    EXPECT_NE(sm.GetSceneByName("Next"), nullptr);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"n.Awake", "n.OnEnable"}));

    // Prepared for a change that goes elsewhere: cancelled, and the other load goes ahead.
    Calls().clear();
    auto unused = sm.PrepareScene("Next", LoadSceneMode::Single);
    // Lets the work get under way first, so that the cancellation hits a load already in progress.
    sm.EndOfFrame();
    sm.CancelLoad(unused);
    EXPECT_TRUE(unused->IsDone());
    // A cancelled operation is done but carries an error, so IsDone alone does not mean that the
    // scene was loaded.
    EXPECT_FALSE(unused->Error().empty());
    sm.LoadScene("Other", LoadSceneMode::Single);
    sm.EndOfFrame();
    EXPECT_NE(sm.GetSceneByName("Other"), nullptr);
    EXPECT_EQ(sm.GetSceneByName("Next"), nullptr);
    // The old scene is taken down before the new one wakes. There is no second "n.Awake", so the
    // cancelled copy was not activated.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"n.OnDisable", "n.OnDestroy", "o.Awake", "o.OnEnable"}));
}

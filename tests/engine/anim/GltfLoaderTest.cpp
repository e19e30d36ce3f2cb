/*
 * Loads small glTF files through GltfLoader and checks the resulting ModelAsset, or the text of
 * the ModelLoadError. Most tests begin with a fresh CharacterModel(), edit its JSON document if
 * they need to, and let LoadWritten or LoadError write it to a temporary folder and read it back.
 * The edits must come before that write, since the file is a snapshot of the document. The
 * expected values are those of CharacterModel() after the loader has mirrored X, so an x of 0.3 in
 * the file is -0.3 here.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "TestModel.h"
#include "engine/anim/detail/GltfLoader.h"
#include "support/TempDir.h"

using namespace Engine;
using namespace Engine::Anim;
using namespace AnimTest;

namespace {

// Both text containers get the extension .gltf; only Glb gets .glb. The second argument of Load is
// the name that error messages start with. It says "models/" although the file lies directly in
// the temporary folder, so tests can tell the given name from the real path.
ModelAsset LoadWritten(GltfWriter& w, Container c, const TestSupport::TempDir& dir,
                       const char* name = "Hero") {
    const auto path = dir.Path() / (std::string(name) + (c == Container::Glb ? ".glb" : ".gltf"));
    w.Write(path, c);
    return GltfLoader::Load(path, std::string("models/") + path.filename().string());
}

// Returns "loaded" when nothing is thrown, so a search for the expected message fails and prints
// that word. Exceptions other than ModelLoadError pass through and fail the test.
std::string LoadError(GltfWriter& w, const TestSupport::TempDir& dir) {
    try {
        LoadWritten(w, Container::Glb, dir, "Broken");
    } catch (const ModelLoadError& e) {
        return e.what();
    }
    return "loaded";
}

// The body's vertices and its triangles' facing, as the renderer will see them.
void ExpectBody(const ModelAsset& m) {
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(m.meshes.size(), 2u);
    const auto& body = *m.meshes[0].primitives.at(0).mesh;
    ASSERT_EQ(body.Vertices().size(), 4u);
    ASSERT_EQ(body.Indices().size(), 6u);
    EXPECT_FLOAT_EQ(body.Vertices()[1].position.x, -0.3f) << "X is mirrored";
    EXPECT_FLOAT_EQ(body.Vertices()[2].position.y, 1.5f);
    // Vertex 0 is on the red lower edge and vertex 2 on the blue upper one. The tolerance leaves
    // room for colours stored as normalized bytes.
    EXPECT_NEAR(body.Vertices()[0].color.x, 1.0f, 1e-6f);
    EXPECT_NEAR(body.Vertices()[2].color.z, 1.0f, 1e-6f);
    // The upper edge hangs wholly on joint 1, the spine.
    EXPECT_EQ(body.Vertices()[2].joints[0], 1);
    EXPECT_NEAR(body.Vertices()[2].weights.x, 1.0f, 1e-6f);
    // Mirroring one axis turns triangles over, so the loader has to reverse their order too.
    // Triangle 0, 1, 2 mirrored to (0.3, 1), (-0.3, 1), (-0.3, 1.5) has a cross product with z =
    // -0.6 * 0.5 = -0.3, against a normal of +Z; with two corners swapped it is +0.3.
    for (size_t t = 0; t < body.Indices().size(); t += 3) {
        const auto& v = body.Vertices();
        const Vector3 a = v[body.Indices()[t]].position, b = v[body.Indices()[t + 1]].position,
                      c = v[body.Indices()[t + 2]].position;
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), v[body.Indices()[t]].normal), 0)
            << "triangles wind counter-clockwise about their normal after mirroring";
    }
}

// A way to break the character model, and what the error must say.
struct Case {
    const char* what;
    // Edits the writer's document or buffer before the file is written.
    std::function<void(GltfWriter&)> breakIt;
    // A part of the message, not the whole of it.
    const char* expected;
};

}  // namespace

TEST(GltfLoader, EveryContainerAndEncodingGivesTheSameModel) {
    // Hides the Case of the namespace above. Options left out keep their defaults: short indices,
    // byte joints, float weights and colours, separate views.
    struct Case {
        const char* what;
        Container container;
        ModelOptions options;
    };
    const Case cases[] = {
        {"glb", Container::Glb, {}},
        {"gltf, embedded buffer", Container::GltfEmbedded, {}},
        {"gltf, external buffer", Container::GltfExternal, {}},
        {"byte indices, short joints", Container::Glb, {.indexType = 5121, .jointType = 5123}},
        {"int indices, byte weights and colours",
         Container::Glb,
         {.indexType = 5125, .weightType = 5121, .colorType = 5121}},
        {"short weights, interleaved view", Container::Glb, {.weightType = 5123, .interleaved = true}},
        {"matrix nodes", Container::GltfEmbedded, {.matrixNodes = true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder for each case, so that no case can read a Hero.bin left by another.
        TestSupport::TempDir dir;
        GltfWriter w = CharacterModel(c.options);
        const ModelAsset m = LoadWritten(w, c.container, dir);
        // The order is depth first from the scene's roots, 0 and 4, which puts parents before
        // their children.
        ASSERT_EQ(m.nodes.size(), 5u);
        EXPECT_EQ(m.nodes[0].name, "Hips");
        EXPECT_EQ(m.nodes[1].parent, 0);
        EXPECT_EQ(m.nodes[2].name, "Hand.R");
        EXPECT_EQ(m.nodes[3].name, "Prop");
        EXPECT_EQ(m.nodes[3].parent, 2);
        EXPECT_EQ(m.nodes[4].name, "Body");
        EXPECT_EQ(m.nodes[4].skin, 0);
        EXPECT_NEAR(m.nodes[2].rest.translation.x, 0.5f, 1e-6f) << "the right hand is on the engine's right";
        // Rest placements are relative to the parent: 0.5 above the hips, not 1.5 above the
        // ground.
        EXPECT_NEAR(m.nodes[1].rest.translation.y, 0.5f, 1e-6f);
        // Quaternion takes w first, so this is the identity. In the matrix case the rotation has
        // to be recovered from the node's matrix.
        EXPECT_NEAR(glm::dot(m.nodes[1].rest.rotation, Quaternion(1, 0, 0, 0)), 1.0f, 1e-5f);
        ExpectBody(m);
        ASSERT_EQ(m.skins.size(), 1u);
        EXPECT_EQ(m.skins[0].joints, (std::vector<int>{0, 1, 2}));
        // Joint 2, column 3 is the translation of the hand's inverse bind matrix. The file has the
        // hand at x -0.5 and so +0.5 in the inverse, which mirroring turns into -0.5.
        EXPECT_NEAR(m.skins[0].inverseBind[2][3].x, -0.5f, 1e-6f);
        // The prop has no vertex colours; its green comes from the material's base colour factor.
        EXPECT_EQ(m.meshes[1].primitives[0].color, Color(0, 1, 0, 1));
        EXPECT_NEAR(m.meshes[1].primitives[0].mesh->Vertices()[0].normal.y, 0.0f, 1e-6f);
        // The prop's triangle lies in the plane z = 0, so its normal is along Z; either sign is
        // accepted.
        EXPECT_NEAR(std::abs(m.meshes[1].primitives[0].mesh->Vertices()[0].normal.z), 1.0f, 1e-6f)
            << "missing normals are computed from the faces";
        ASSERT_NE(m.FindClip("Walk"), nullptr);
        // The duration is the time of the last key.
        EXPECT_FLOAT_EQ(m.FindClip("Walk")->duration, 2.0f);
    }
}

TEST(GltfLoader, TracksSampleStepLinearAndCubicKeys) {
    TestSupport::TempDir dir;
    GltfWriter w = CharacterModel();
    const ModelAsset m = LoadWritten(w, Container::Glb, dir);
    // Each of the clips has one channel, hence track 0.
    auto at = [&](const char* clip, float t) { return m.FindClip(clip)->tracks.at(0).Sample(t); };
    struct Case {
        const char* clip;
        float time, y, z;
    };
    // Walk goes from z 0 to 2 in 2 s, so 0.5 s gives 0.5. A step key holds until the very time of
    // the next one. Curve rises from 1 to 3 with flat tangents, which is 1 + 2 * (3t² - 2t³): 2 at
    // t = 0.5, and 1 + 2 * 0.15625 = 1.3125 at t = 0.25.
    const Case cases[] = {
        {"Walk", -1, 1, 0},     {"Walk", 0.5f, 1, 0.5f},
        {"Walk", 3, 1, 2},  // held outside the keys
        {"Steps", 0.49f, 1, 0}, {"Steps", 0.5f, 2, 0},
        {"Steps", 0.99f, 2, 0}, {"Steps", 1, 3, 0},
        {"Curve", 0.5f, 2, 0},  {"Curve", 0.25f, 1 + 2 * (3 * 0.0625f - 2 * 0.015625f), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.clip) + " at " + std::to_string(c.time));
        const Vector4 v = at(c.clip, c.time);
        EXPECT_NEAR(v.y, c.y, 1e-5f);
        EXPECT_NEAR(v.z, c.z, 1e-5f);
    }
    const Vector4 q = at("Idle", 0.5f);
    // The file turns +90 degrees about Y in one second. Mirroring X reverses turns about Y, so
    // halfway is -45.
    const Quaternion half = glm::angleAxis(glm::radians(-45.0f), Vector3(0, 1, 0));
    // The track keeps a quaternion as x, y, z, w, while the constructor wants w first. q and -q
    // are the same rotation, hence the absolute value.
    EXPECT_NEAR(std::abs(glm::dot(Quaternion(q.w, q.x, q.y, q.z), half)), 1.0f, 1e-5f)
        << "slerped halfway, turned the mirrored way";
}

TEST(GltfLoader, MalformedFilesNameTheFileAndTheFault) {
    const Case cases[] = {
        {"no POSITION",
         [](GltfWriter& w) { w.doc["meshes"][0]["primitives"][0]["attributes"].erase("POSITION"); },
         "mesh 'Body' primitive 0: has no POSITION attribute"},
        {"accessor past its buffer", [](GltfWriter& w) { w.doc["accessors"][0]["count"] = 400; },
         "read past the end of its buffer"},
        {"float joints",
         [](GltfWriter& w) {
             int j = w.doc["meshes"][0]["primitives"][0]["attributes"]["JOINTS_0"];
             w.doc["accessors"][j]["componentType"] = 5126;
             // The view holds 16 bytes, just one VEC4 of floats. With the old count of 4 the
             // accessor would also run past its view, and the case could fail for its length
             // instead of its type.
             w.doc["accessors"][j]["count"] = 1;
         },
         "JOINTS_0 (accessor 3): component type float is not allowed here"},
        {"joint past the skin", [](GltfWriter& w) { w.doc["skins"][0]["joints"] = {0}; },
         "names joint 1 of a skin of 1"},
        {"keys out of order",
         [](GltfWriter& w) {
             // Animation 1 is Walk, after Idle.
             int in = w.doc["animations"][1]["samplers"][0]["input"];
             float bad[2] = {2, 0};
             // View appends the two floats to the buffer and returns the index of a new view. The
             // accessor keeps its count of 2, so only the order of the times is wrong.
             w.doc["accessors"][in]["bufferView"] = w.View(bad, 8);
         },
         "animation 'Walk' channel 0: key times must be finite and ascending"},
        {"cubic values miscounted",
         [](GltfWriter& w) { w.doc["animations"][1]["samplers"][0]["interpolation"] = "CUBICSPLINE"; },
         "output has 2 values for 2 keys"},
        {"sparse accessor",
         [](GltfWriter& w) {
             // Accessor 1 holds the body's normals.
             w.doc["accessors"][1]["sparse"] = {{"count", 1},
                                                {"indices", {{"bufferView", 0}, {"componentType", 5123}}},
                                                {"values", {{"bufferView", 0}}}};
         },
         "sparse accessors are not supported"},
        {"node cycle", [](GltfWriter& w) { w.doc["nodes"][3]["children"] = {0}; }, "part of a cycle"},
        {"unknown interpolation",
         [](GltfWriter& w) { w.doc["animations"][0]["samplers"][0]["interpolation"] = "EASE"; },
         "unknown interpolation 'EASE'"},
        // Counts are checked against the buffer before anything is allocated for them, so a huge
        // count is a quick error naming the model instead of gigabytes or an out-of-memory abort.
        {"2^31 positions", [](GltfWriter& w) { w.doc["accessors"][0]["count"] = uint64_t{1} << 31; },
         "2147483648 elements read past the end of its buffer"},
        {"2^34 positions", [](GltfWriter& w) { w.doc["accessors"][0]["count"] = uint64_t{1} << 34; },
         "elements read past the end of its buffer"},
        {"2^34 zeros",
         [](GltfWriter& w) {
             // In glTF an accessor without a view stands for zeros, so there is no buffer to check
             // its count against and the loader has to refuse it by itself.
             w.doc["accessors"][0].erase("bufferView");
             w.doc["accessors"][0]["count"] = uint64_t{1} << 34;
         },
         "elements without a buffer view"},
        {"deep extras",
         [](GltfWriter& w) {
             nlohmann::json deep = nlohmann::json::object();
             // Past the limit, yet shallow enough for the writer's own copy of the document (the
             // 20,000 levels that once ran the library out of stack are in fuzz/regressions/gltf).
             for (int i = 0; i < 2000; ++i) deep = nlohmann::json{{"x", std::move(deep)}};
             // Moved, as a copy would walk all 2,000 levels again.
             w.doc["nodes"][0]["extras"] = std::move(deep);
         },
         "nest deeper than 256"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestSupport::TempDir dir;
        GltfWriter w = CharacterModel();
        c.breakIt(w);
        const std::string error = LoadError(w, dir);
        // This prefix comes from the name LoadWritten passes, which LoadError sets to "Broken".
        EXPECT_NE(error.find("models/Broken.glb: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    TestSupport::TempDir dir;
    EXPECT_THROW(GltfLoader::Load(dir.Path() / "Missing.glb", "models/Missing.glb"), ModelLoadError);
    // A syntax error must also arrive as a ModelLoadError, not as the JSON library's own
    // exception.
    const auto garbage = dir.Write("Garbage.gltf", "{ not json");
    try {
        GltfLoader::Load(garbage, "models/Garbage.gltf");
        FAIL() << "garbage loaded";
    } catch (const ModelLoadError& e) {
        // rfind from position 0 can match only at the start, so this checks that the message
        // begins with the name.
        EXPECT_EQ(std::string(e.what()).rfind("models/Garbage.gltf: ", 0), 0u) << e.what();
    }
}

// A buffer's uri reaches only regular files inside the model's folder: not an absolute path, not
// one that goes up, not a link that leads out, not a pipe (which would block the read for ever).
// Images are never read at all, whatever their uri names.
TEST(GltfLoader, UrisReachOnlyRegularFilesInsideTheModelsFolder) {
    TestSupport::TempDir dir;
    // One level below the temporary folder, so "../secret.bin" names a file that really exists.
    const auto folder = dir.Path() / "models";
    GltfWriter w = CharacterModel();
    // Also creates the folder, which the link and the pipe below need.
    w.Write(folder / "Hero.gltf", Container::GltfExternal);  // writes models/Hero.bin
    // As long as the real buffer, so a loader that did reach it would find no fault with its
    // length.
    const auto outside = dir.Write("secret.bin", std::string(w.bin.size(), 'x'));
    std::filesystem::create_symlink(outside, folder / "link.bin");
    ASSERT_EQ(mkfifo((folder / "pipe.bin").c_str(), 0600), 0);
    // The last uri is "../secret.bin" with its dots percent-encoded.
    for (const std::string uri : {outside.string(), std::string("../secret.bin"), std::string("link.bin"),
                                  std::string("pipe.bin"), std::string("%2E%2E/secret.bin")}) {
        SCOPED_TRACE(uri);
        GltfWriter bad = CharacterModel();
        // The file is written by hand because GltfWriter::Write replaces the buffers entry with
        // its own.
        nlohmann::json d = bad.doc;
        d["buffers"] = {{{"byteLength", bad.bin.size()}, {"uri", uri}}};
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before Load reads it.
        std::ofstream(folder / "Bad.gltf") << d.dump();
        try {
            GltfLoader::Load(folder / "Bad.gltf", "models/Bad.gltf");
            FAIL() << "loaded a buffer from " << uri;
        } catch (const ModelLoadError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("models/Bad.gltf: ", 0), 0u) << e.what();
        }
    }
    // Images: a pipe, a file outside, a device. None is opened.
    nlohmann::json d = w.doc;
    d["buffers"] = {{{"byteLength", w.bin.size()}, {"uri", "Hero.bin"}}};
    // Opening the pipe would wait for a writer, and reading the device would never end, so a
    // loader that touched them would hang here.
    d["images"] = {{{"uri", "pipe.bin"}}, {{"uri", outside.string()}}, {{"uri", "/dev/zero"}}};
    d["textures"] = {{{"source", 0}}};
    std::ofstream(folder / "Textured.gltf") << d.dump();
    ExpectBody(GltfLoader::Load(folder / "Textured.gltf", "models/Textured.gltf"));
    // The model file itself may not be a pipe either.
    EXPECT_THROW(GltfLoader::Load(folder / "pipe.bin", "models/pipe.bin"), ModelLoadError);
}

// Only the default scene is drawn: nodes of the file's other scenes stay out of the model.
TEST(GltfLoader, OnlyTheDefaultScenesNodesAreDrawn) {
    TestSupport::TempDir dir;
    GltfWriter w = CharacterModel();
    // Becomes node 5 and shows the prop's mesh.
    w.doc["nodes"].push_back({{"name", "Elsewhere"}, {"mesh", 1}});
    // Scene 0 has only the new node; scene 1 has the character's usual roots. The default is thus
    // not the first scene, and a loader that ignored "scene" would be found out.
    w.doc["scenes"] = {{{"nodes", {5}}}, {{"nodes", {0, 4}}}};
    w.doc["scene"] = 1;
    ModelAsset m = LoadWritten(w, Container::Glb, dir);
    std::vector<std::string> names;
    for (const auto& n : m.nodes) names.push_back(n.name);
    EXPECT_EQ(names, (std::vector<std::string>{"Hips", "Spine", "Hand.R", "Prop", "Body"}));
    ExpectBody(m);

    w.doc["scene"] = 0;  // the skin's joints are not in that scene
    // Write works on a copy of the document, so the same writer can be changed and written again.
    EXPECT_NE(LoadError(w, dir).find("not in the scene drawn"), std::string::npos);
    w.doc.erase("scene");  // no default named: the first
    EXPECT_NE(LoadError(w, dir).find("not in the scene drawn"), std::string::npos);
}

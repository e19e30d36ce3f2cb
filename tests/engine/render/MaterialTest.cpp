/*
 * Checks who owns a material and how the material file is read. Shared materials live in the
 * library and are named by ids; a MeshRenderer that asks for a material of its own gets a copy,
 * which goes away with the renderer or when its materials are replaced. The palette tests load the
 * same library from its file, then from broken input whose error must say where the mistake is.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/render/MaterialLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "support/TempDir.h"

using namespace Engine;
using namespace Engine::Render;

namespace {

// The library is a single instance for the process, so it is emptied before and after the tests;
// ids kept from an earlier test must not be relied on.
class MaterialTest : public ::testing::Test {
protected:
    void SetUp() override {
        lib.Clear();
        shared = lib.AddShared(Material("Coin", Color(1, 0.8f, 0.1f)));
        lib.Get(shared)->SetFloat("_Glow", 0.3f);
    }
    void TearDown() override { lib.Clear(); }

    MaterialLibrary& lib = MaterialLibrary::Instance();
    MaterialId shared;
};

}  // namespace

TEST_F(MaterialTest, InstancesAreCopiesMadeOnFirstWrite) {
    MeshRenderer a, b;
    a.SetSharedMaterials({shared});
    b.SetSharedMaterials({shared});

    // This first access makes the copy and points `a` at it, so the writes below reach neither the
    // shared material nor `b`.
    Material& mine = a.GetMaterial();
    EXPECT_EQ(mine.Name(), "Coin (Instance)");
    EXPECT_FLOAT_EQ(mine.GetFloat("_Glow"), 0.3f);
    mine.SetColor(Color(1, 0, 0));
    mine.SetFloat("_MinZ", 22);

    EXPECT_EQ(lib.Get(shared)->GetColor(), Color(1, 0.8f, 0.1f));
    EXPECT_FALSE(lib.Get(shared)->HasFloat("_MinZ"));
    EXPECT_EQ(b.SharedMaterial(), shared);
    EXPECT_NE(a.SharedMaterial(), shared);
    EXPECT_EQ(&a.GetMaterial(), &mine) << "a second access reuses the instance";
}

TEST_F(MaterialTest, InstancesDieWithTheirRendererOrWhenReplaced) {
    MaterialId instance;
    {
        MeshRenderer r;
        r.SetSharedMaterials({shared});
        // Asking for the instance id also makes the copy, like GetMaterial.
        instance = r.MaterialInstance();
        ASSERT_NE(lib.Get(instance), nullptr);
        MaterialId other = lib.AddShared(Material("Dead", Color(0.4f, 0.4f, 0.4f)));
        r.SetSharedMaterials({other});
        EXPECT_EQ(lib.Get(instance), nullptr) << "a replaced instance is freed";
        // Now the id of a copy of "Dead"; the end of this block destroys the renderer and the copy
        // with it.
        instance = r.MaterialInstance();
    }
    EXPECT_EQ(lib.Get(instance), nullptr);
    EXPECT_NE(lib.Get(shared), nullptr);
    // The freed slot is reused, but the old id stays stale.
    MaterialId fresh = lib.Create(Material("Fresh"));
    EXPECT_EQ(lib.Get(instance), nullptr);
    EXPECT_EQ(lib.Get(fresh)->Name(), "Fresh");
}

TEST_F(MaterialTest, OutOfRangeInstanceIndexThrows) {
    MeshRenderer r;
    r.SetSharedMaterials({shared});
    // The renderer has one material, so index 0 is the last valid one.
    EXPECT_THROW(r.GetMaterial(1), std::out_of_range);
}

TEST_F(MaterialTest, TransparencyComesFromColourAlphaAndAlphaProperty) {
    Material m("Glass", Color(1, 1, 1, 1));
    EXPECT_FALSE(m.IsTransparent());
    m.SetFloat("_Alpha", 0.5f);
    EXPECT_TRUE(m.IsTransparent());
    EXPECT_FLOAT_EQ(m.Alpha(), 0.5f);
    // Back to opaque, so the colour's alpha of 0.25 is the sole cause of the last result.
    m.SetFloat("_Alpha", 1);
    m.SetColor(Color(1, 1, 1, 0.25f));
    EXPECT_TRUE(m.IsTransparent());
}

TEST_F(MaterialTest, PaletteFileLoadsAndKeepsTheKindsApart) {
    lib.EnsurePalette();
    const char* kinds[] = {"Floor", "Player", "Enemy", "Boss", "Coin", "Prop", "JumpPad"};
    for (const char* a : kinds) {
        const Material* ma = lib.Get(lib.Find(a));
        ASSERT_NE(ma, nullptr) << a;
        for (const char* b : kinds) {
            // Comparing pointers is enough: both loops walk the same array, so an equal pointer
            // means the same entry.
            if (a == b) continue;
            Color x = ma->GetColor(), y = lib.Get(lib.Find(b))->GetColor();
            // Sums the differences over the three channels: 0.1 in each makes 0.3 and passes, 0.08
            // in each makes 0.24 and fails.
            float d = std::abs(x.r - y.r) + std::abs(x.g - y.g) + std::abs(x.b - y.b);
            EXPECT_GT(d, 0.25f) << a << " and " << b << " look alike";
        }
    }
    for (const char* name : {"FloorCube", "Effect", "Wall", "UIPrimary", "UIText", "Dead"})
        EXPECT_TRUE(lib.Find(name).IsValid()) << name;
    EXPECT_TRUE(lib.Get(lib.Find("BeamUp"))->IsTransparent());
}

TEST_F(MaterialTest, MalformedPaletteNamesFileMaterialAndField) {
    struct Case {
        const char* json;
        const char* expected;
    };
    // Runs from the outside in: a wrong top level, a material that is no object, a colour with
    // five hex digits, a channel of 2, text where a number belongs, and a field name without its
    // underscore.
    const Case cases[] = {
        {R"([1, 2])", "\"materials\""},
        {R"({"materials": {"Floor": 3}})", "material 'Floor': expected an object"},
        {R"({"materials": {"Floor": {"color": "#12345"}}})", "material 'Floor': field 'color'"},
        {R"({"materials": {"Floor": {"color": [1, 2, 0]}}})", "material 'Floor': field 'color'"},
        {R"({"materials": {"Coin": {"_Glow": "bright"}}})", "material 'Coin': field '_Glow'"},
        {R"({"materials": {"Coin": {"glow": 1}}})", "material 'Coin': unknown field 'glow'"},
    };
    TestSupport::TempDir dir;
    try {
        // Line and column count from 1: on the second line the two spaces and `"Floor": {"color":
        // ` take 21 columns, which puts the stray # at column 22.
        lib.LoadFile(dir.Write("materials.json", "{\"materials\": {\n  \"Floor\": {\"color\": #fff}}}"));
        ADD_FAILURE() << "accepted a syntax error";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("file 'materials.json': line 2, column 22: not valid JSON"),
                  std::string::npos)
            << e.what();
    }
    for (const auto& c : cases) {
        try {
            // These inputs are valid JSON with wrong content, so they skip the file and pass its
            // name along for the message.
            lib.LoadJson(nlohmann::json::parse(c.json), "materials.json");
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const std::runtime_error& e) {
            std::string what = e.what();
            EXPECT_NE(what.find("file 'materials.json'"), std::string::npos) << what;
            EXPECT_NE(what.find(c.expected), std::string::npos) << what;
        }
    }
}

#include "engine/services/PreferenceStore.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/TempDir.h"

using Engine::Services::PreferenceStore;

namespace {
std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

TEST(PreferenceStore, RoundTripsTypedValues) {
    TestSupport::TempDir dir;
    auto file = dir.Path() / "saves" / "prefs.json";
    PreferenceStore::Open(file);
    EXPECT_EQ(PreferenceStore::GetInt("TmpLevel", 4), 4);
    PreferenceStore::SetInt("TmpLevel", 7);
    PreferenceStore::SetFloat("TmpCharge", 1.0f);
    PreferenceStore::SetString("name", "x");
    ASSERT_TRUE(PreferenceStore::Save());
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
    PreferenceStore::Open(file);
    EXPECT_EQ(PreferenceStore::GetInt("TmpLevel"), 7);
    EXPECT_FLOAT_EQ(PreferenceStore::GetFloat("TmpCharge"), 1.0f);
    EXPECT_EQ(PreferenceStore::GetInt("TmpCharge", -1), -1);  // a float is not an int
    EXPECT_EQ(PreferenceStore::GetString("name"), "x");
    PreferenceStore::Close();
}

TEST(PreferenceStore, CorruptFileIsKeptAsideAndDefaultsUsed) {
    TestSupport::TempDir dir;
    for (const char* bad : {"{ not json", "[1, 2]", "{\"values\": {\"a\": [1]}}"}) {
        auto file = dir.Write("prefs.json", bad);
        PreferenceStore::Open(file);
        EXPECT_FALSE(PreferenceStore::HasKey("a"));
        EXPECT_FALSE(std::filesystem::exists(file)) << bad;
        PreferenceStore::SetInt("TmpLevel", 2);
        ASSERT_TRUE(PreferenceStore::Save());
        PreferenceStore::Close();
        std::filesystem::remove(file);
    }
    // Each corrupt file was kept, none overwritten.
    EXPECT_EQ(Read(dir.Path() / "prefs.json.corrupt"), "{ not json");
    EXPECT_EQ(Read(dir.Path() / "prefs.json.corrupt.1"), "[1, 2]");
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "prefs.json.corrupt.2"));
}

/*
 * Loads config records through ConfigStore and checks the values, the sharing of records and the
 * errors for bad input. The shipped files are read first; broken variants are then written to a
 * temporary folder that stands in as the asset root. The store and the asset root are global, so
 * the tests clear the one and put back the other.
 */
#include <gtest/gtest.h>

#include "engine/core/Assets.h"
#include "game/core/configs/ConfigStore.h"
#include "game/core/configs/RagdollConfig.h"
#include "game/core/configs/RootConfig.h"
#include "game/core/configs/WaveConfig.h"
#include "support/TempDir.h"

using namespace Brimvale::Configs;

// Starts from an empty store, so the records come from the files and not from an earlier test.
TEST(Configs, ShippedRecordsLoadAndShare) {
    ConfigStore::Clear();
    auto root = ConfigStore::Get<RootConfig>("RootConfig");
    EXPECT_EQ(root->Player, ConfigStore::Get<PlayerConfig>("PlayerConfig"));  // the same record both ways
    EXPECT_FALSE(root->Coins->Prefab.empty());
    auto wave = ConfigStore::Get<WaveConfig>("WaveConfig");
    EXPECT_GE(wave->Radius, 2);
    ConfigStore::Clear();
}

// The expected speeds fit (radius - 1) / Speed_t: (10 - 1) / 0.5 = 18 and (14 - 1) / 0.5 = 26. The
// radius passed in counts, not the record's own 9, which would give 16. A radius of 1 leaves no
// distance to cover, hence 0.
TEST(Configs, WaveSpeedFollowsTheWavesRadius) {
    WaveConfig w;
    w.Radius = 9;
    w.Speed_t = 0.5f;
    EXPECT_FLOAT_EQ(w.SpeedFor(10), 18.0f);
    EXPECT_FLOAT_EQ(w.SpeedFor(14), 26.0f);  // a final wave's radius, set by the tap-fast meter
    EXPECT_FLOAT_EQ(w.SpeedFor(1), 0.0f);
}

TEST(Configs, InvalidRecordsNameFileAndField) {
    TestSupport::TempDir dir;
    // Has to be read before the asset root moves to the temporary folder, which holds no such
    // file.
    std::string good = Engine::Assets::ReadText("configs/WaveConfig.json");
    // Makes a copy of the good record with one field changed, so a failure can be put down to that
    // field. The value is JSON text; an empty one removes the field, and an unknown name adds a
    // field.
    auto with = [&](const std::string& field, const std::string& value) {
        nlohmann::json j = nlohmann::json::parse(good);
        if (value.empty())
            j.erase(field);
        else
            j[field] = nlohmann::json::parse(value);
        return j.dump();
    };
    // The file's whole text, and a piece that the error message must contain. 1e39 is a valid JSON
    // number but beyond the range of a float (about 3.4e38). The last text breaks off at a bad
    // word on its third line, so the message has to give a position instead of a field.
    struct Case {
        std::string text, mentions;
    } cases[] = {{with("Speed_t", ""), "'Speed_t': missing"},
                 {with("Speed_t", "0"), "'Speed_t': must be greater than 0"},
                 {with("Radius", "1"), "'Radius': must be at least 2"},
                 {with("nCycles", "0"), "'nCycles': must be greater than 0"},
                 {with("nCycles", "-1.5"), "'nCycles': must be greater than 0"},
                 {with("WaveWidth_p", "0"), "'WaveWidth_p': must be greater than 0"},
                 {with("DirDevPow", "-1"), "'DirDevPow': must be greater than 0"},
                 {with("ImpulseProps", "[1]"), "'ImpulseProps'"},
                 {with("Speedt", "0.5"), "field 'Speedt': unknown field"},
                 {with("Height", "1e39"), "field 'Height'"},
                 {"{\n  \"Radius\": 3,\n  nope", "Bad.json', line 3, column"}};
    Engine::Assets::SetRoot(dir.Path());
    for (const auto& c : cases) {
        // The cases share the name "Bad", so nothing kept from one may answer for the next.
        ConfigStore::Clear();
        dir.Write("configs/Bad.json", c.text);
        try {
            ConfigStore::Get<WaveConfig>("Bad");
            // Reached only if the broken record loaded without an error.
            ADD_FAILURE() << c.mentions;
        } catch (const Engine::SceneDataError& e) {
            std::string m = e.what();
            EXPECT_NE(m.find(c.mentions), std::string::npos) << m;
            EXPECT_NE(m.find("configs/Bad.json"), std::string::npos) << m;
        }
    }
    dir.Write("configs/BadEase.json", R"({"Angular": [0,0,0], "MaxAngleDeviation": 1, "SlomoDelay": 0,
        "SlomoTimeScale": 0.2, "SlomoDuration": 1, "SlomoEase": "Wobbly"})");
    // Checks just the kind of error, not its wording.
    EXPECT_THROW(ConfigStore::Get<RagdollConfig>("BadEase"), Engine::SceneDataError);
    // A time scale far beyond any slow motion once overflowed a conversion in the navigation step.
    dir.Write("configs/FastTime.json", R"({"Angular": [0,0,0], "MaxAngleDeviation": 1, "SlomoDelay": 0,
        "SlomoTimeScale": 1e30, "SlomoDuration": 1, "SlomoEase": "InQuad"})");
    try {
        // 1e30 still fits in a float, so it takes the range check, not a failed conversion, to
        // refuse it.
        ConfigStore::Get<RagdollConfig>("FastTime");
        ADD_FAILURE() << "a time scale of 1e30 was taken";
    } catch (const Engine::SceneDataError& e) {
        EXPECT_NE(std::string(e.what()).find("field 'SlomoTimeScale': must be from 0.00 to 100.00"),
                  std::string::npos)
            << e.what();
    }
    // The root is global and the temporary folder belongs to this test, so later tests need the
    // shipped assets back.
    Engine::Assets::SetRoot(BRIMVALE_ASSETS_DIR);
    ConfigStore::Clear();
}

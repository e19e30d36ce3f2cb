// The bot's skill presets: read by name from the game data's settings file, every fault named by
// file, preset and field.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Assets.h"
#include "engine/scene/SceneDataError.h"
#include "game/autoplay/AutoplaySkill.h"
#include "support/TempDir.h"

using Brimvale::Autoplay::AutoplaySkill;

// Pins the shipped settings. The expert's values are compared exactly, since the bot's usual play
// depends on them; the human preset gets a range (a reaction of 0.2 to 0.3 s) or a comparison with
// the expert, which leaves room for tuning.
TEST(AutoplaySkill, ShippedPresetsAreTheExpertBotAndAPersonsPace) {
    const AutoplaySkill expert = AutoplaySkill::Load(AutoplaySkill::DefaultPreset);
    // The expert is the bot as it always played: at once, dead on, dodging.
    EXPECT_EQ(expert.reactionTime, 0);
    EXPECT_EQ(expert.aimError, 0);
    EXPECT_EQ(expert.reachError, 0);
    EXPECT_EQ(expert.slashPause, 0.3);
    EXPECT_TRUE(expert.dodge);
    EXPECT_EQ(expert.hesitation, 0);
    const AutoplaySkill human = AutoplaySkill::Load("human");
    EXPECT_NEAR(human.reactionTime, 0.25, 0.05);
    EXPECT_GT(human.aimError, 0);
    EXPECT_GT(human.slashInterval, expert.slashInterval);
}

// Each case writes its own settings file into a temporary asset root and expects Load to throw.
// The error text is a fragment of the message; for broken JSON it is just the file name.
TEST(AutoplaySkill, FaultsNameTheFilePresetAndField) {
    struct Case {
        const char* what;
        const char* file;
        const char* preset;
        const char* error;
    } cases[] = {
        {"unknown preset", R"({"expert": {}})", "pro",
         "field 'pro': no such preset (the presets are expert)"},
        {"not an object", R"([1, 2])", "expert", "expected an object of presets"},
        {"preset not an object", R"({"expert": 3})", "expert", "expected an object of settings"},
        {"unknown field", R"({"expert": {"reaction": 0.2}})", "expert", "field 'reaction': unknown setting"},
        {"wrong type", R"({"expert": {"dodge": "yes"}})", "expert", "field 'dodge': expected true or false"},
        {"negative", R"({"expert": {"aimError": -1}})", "expert", "field 'aimError': must not be negative"},
        {"too slow", R"({"expert": {"reactionTime": 5}})", "expert", "field 'reactionTime': must be at most"},
        {"range upside down", R"({"expert": {"hesitationMin": 0.5, "hesitationMax": 0.2}})", "expert",
         "field 'hesitationMax': must be at least hesitationMin"},
        {"not JSON", R"({"expert": )", "expert", "project/autoplay.json"},
    };
    // Taken as a copy, because SetRoot replaces the current root and it has to be put back after
    // each case.
    const std::filesystem::path root = Engine::Assets::Root();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestSupport::TempDir d;
        d.Write(AutoplaySkill::File, c.file);
        Engine::Assets::SetRoot(d.Path());
        try {
            AutoplaySkill::Load(c.preset);
            // The checks in this loop do not end the test on failure. A fatal one would return
            // before the root is restored and leave later tests reading from a deleted folder.
            ADD_FAILURE() << "loaded";
        } catch (const Engine::SceneDataError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("project/autoplay.json"), std::string::npos) << message;
            EXPECT_NE(message.find(c.error), std::string::npos) << message;
        }
        // Restored while the temporary folder still exists; the folder goes at the end of this
        // pass.
        Engine::Assets::SetRoot(root);
    }
}

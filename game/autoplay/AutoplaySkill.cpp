/*
 * Turns one named preset of the autoplay data file into a checked set of bot settings. Structure
 * comes first: the file, the preset and the field names must be right before a value is read. The
 * values are then laid over the struct's defaults and the range checks run on the result, so given
 * and default values are judged together.
 */
#include "game/autoplay/AutoplaySkill.h"

#include <nlohmann/json.hpp>

#include <set>

#include "engine/scene/SceneDataError.h"
#include "engine/scene/SettingsReader.h"

namespace Brimvale::Autoplay {

namespace {

void NotNegative(const Engine::SettingsReader& reader, const char* field, double value) {
    if (value < 0) reader.Fail(field, "must not be negative");
}

}  // namespace

AutoplaySkill AutoplaySkill::Load(const std::string& preset) {
    const nlohmann::json data = Engine::ReadDataFile(File);
    if (!data.is_object()) Engine::ThrowDataError(File, preset, "expected an object of presets by name");
    if (!data.contains(preset)) {
        std::string known;
        for (const auto& [name, value] : data.items()) known += (known.empty() ? "" : ", ") + name;
        Engine::ThrowDataError(File, preset, "no such preset (the presets are " + known + ")");
    }
    const nlohmann::json& fields = data.at(preset);
    const Engine::SettingsReader reader(fields, File, preset, "AutoplaySkill", nullptr);
    // Comes before the walk over the fields: a list would otherwise be reported as having an
    // unknown setting "0".
    if (!fields.is_object()) reader.Fail("", "expected an object of settings");
    // Must match the Optional calls below: a setting read there but missing here is rejected as
    // unknown, and one listed here but not read would be ignored without a word.
    static const std::set<std::string> known{"reactionTime",  "aimError",      "reachError", "slashPause",
                                             "aimTime",       "slashInterval", "dodge",      "hesitation",
                                             "hesitationMin", "hesitationMax"};
    for (const auto& [name, value] : fields.items())
        if (!known.contains(name)) reader.Fail(name, "unknown setting");
    AutoplaySkill skill;
    reader.Optional("reactionTime", skill.reactionTime);
    reader.Optional("aimError", skill.aimError);
    reader.Optional("reachError", skill.reachError);
    reader.Optional("slashPause", skill.slashPause);
    reader.Optional("aimTime", skill.aimTime);
    reader.Optional("slashInterval", skill.slashInterval);
    reader.Optional("dodge", skill.dodge);
    reader.Optional("hesitation", skill.hesitation);
    reader.Optional("hesitationMin", skill.hesitationMin);
    reader.Optional("hesitationMax", skill.hesitationMax);
    NotNegative(reader, "reactionTime", skill.reactionTime);
    if (skill.reactionTime > 2) reader.Fail("reactionTime", "must be at most 2 seconds");
    NotNegative(reader, "aimError", skill.aimError);
    NotNegative(reader, "reachError", skill.reachError);
    NotNegative(reader, "slashPause", skill.slashPause);
    NotNegative(reader, "aimTime", skill.aimTime);
    NotNegative(reader, "slashInterval", skill.slashInterval);
    NotNegative(reader, "hesitation", skill.hesitation);
    NotNegative(reader, "hesitationMin", skill.hesitationMin);
    // Needs no check against 0 of its own, as hesitationMin has just passed one. A preset that
    // sets only hesitationMin to 0.8 fails here, because hesitationMax keeps its default 0.5.
    if (skill.hesitationMax < skill.hesitationMin)
        reader.Fail("hesitationMax", "must be at least hesitationMin");
    return skill;
}

}  // namespace Brimvale::Autoplay

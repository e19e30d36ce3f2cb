// How well the autoplay bot plays: how fast it reacts, how well it aims, how often it slashes,
// whether it dodges, how often it hesitates. Presets by name in assets/project/autoplay.json;
// "expert" (the default) is the bot at its best, "human" plays about as a person does.
#pragma once

#include <string>

namespace Brimvale::Autoplay {

struct AutoplaySkill {
    /// The preset the bot plays when none is named.
    static constexpr const char* DefaultPreset = "expert";
    /// Where the presets are, relative to the game data folder.
    static constexpr const char* File = "project/autoplay.json";

    /// Seconds (real time) between what happens on screen and the bot's answer to it: the bot
    /// plays on what the enemies did this long ago. 0: at once.
    double reactionTime = 0;
    /// Spread (degrees, one standard deviation) of the slash's direction around the enemy's.
    float aimError = 0;
    /// Spread (m, either way) of the distance from which the bot judges an enemy in reach.
    float reachError = 0;
    /// Real time (s) the finger drags towards an enemy in reach before it lifts to slash (besides
    /// the two frames any drag takes).
    double aimTime = 0;
    /// Real time (s) from one slash to the earliest next one; the bot runs on meanwhile.
    double slashInterval = 0;
    /// Real time (s) after a slash before the next finger goes down.
    double slashPause = 0.3;
    /// Whether it runs away from enemies that come close while its health is low.
    bool dodge = true;
    /// Chance per second of play that the bot hesitates (keeps its finger as it is and decides
    /// nothing new), and for how long (s, a uniform draw between the two).
    float hesitation = 0;
    double hesitationMin = 0.2;
    double hesitationMax = 0.5;

    /// The preset of that name from `File`. Throws Engine::SceneDataError naming the file, the
    /// preset and the field for an unknown name, an unknown field or a value out of range.
    static AutoplaySkill Load(const std::string& preset);
};

}  // namespace Brimvale::Autoplay

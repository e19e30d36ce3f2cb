// The command line of the game:
//   brimvale [--headless] [--frames N | --seconds S] [--dt S] [--seed N] [--input FILE]
//            [--record FILE] [--trace FILE|-] [--prefs FILE] [--assets DIR] [--scene NAME]
//            [--screenshot FILE [--screenshot-frame N]] [--max-fps N] [--dev]
//            [--autoplay [--levels N] [--autoplay-skill NAME]] [--analytics-settings FILE]
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Engine {

struct LaunchOptions {
    bool headless = false;
    std::optional<long> frames;
    std::optional<double> seconds;
    double dt = 1.0 / 60.0;  // frame time of headless runs
    bool dtGiven = false;
    unsigned seed = 1;
    std::string input;
    std::string record;  // where the session's input and frame times are written
    std::string trace;
    std::string prefs;
    std::string assets;
    std::string scene;  // the scene to start in instead of "Loading"
    std::string screenshot;
    long screenshotFrame = 60;  // counted from 1, as the trace's "frame"
    /// A window draws at most this many frames a second (0: as fast as it can). Vsync, where the
    /// driver gives it, usually paces frames first; the cap keeps a window without it off the CPU.
    int maxFps = 60;
    /// Shows the developer tools (debug builds always show them).
    bool dev = false;
    /// The bot plays (its fingers replace the player's).
    bool autoplay = false;
    /// With the bot: the run ends (status 0) once this many levels are won.
    std::optional<long> levels;
    /// With the bot: the name of its skill preset (empty: the default one).
    std::string autoplaySkill;
    /// The analytics delivery's settings file, instead of the game data's project/analytics.json.
    std::string analyticsSettings;
    bool help = false;

    /// Throws std::invalid_argument with a message for the user on a bad command line.
    static LaunchOptions Parse(const std::vector<std::string>& args);
    static const char* Usage();
};

}  // namespace Engine

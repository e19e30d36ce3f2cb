#include "engine/runtime/LaunchOptions.h"

#include <cmath>
#include <stdexcept>

namespace Engine {
namespace {

double Number(const std::string& flag, const std::string& text) {
    size_t used = 0;
    double v = 0;
    try {
        v = std::stod(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || !std::isfinite(v))
        throw std::invalid_argument(flag + " needs a number, got '" + text + "'");
    return v;
}

long Whole(const std::string& flag, const std::string& text) {
    double v = Number(flag, text);
    if (v != std::floor(v) || v < 0 || v > 1e12)
        throw std::invalid_argument(flag + " needs a whole number, got '" + text + "'");
    return static_cast<long>(v);
}

}  // namespace

const char* LaunchOptions::Usage() {
    return "usage: brimvale [--headless] [--frames N | --seconds S] [--dt S] [--seed N] [--input FILE]\n"
           "                [--record FILE] [--trace FILE|-] [--prefs FILE] [--assets DIR] [--scene NAME]\n"
           "                [--screenshot FILE [--screenshot-frame N]] [--max-fps N] [--dev]\n"
           "                [--autoplay [--levels N] [--autoplay-skill NAME]]\n";
}

LaunchOptions LaunchOptions::Parse(const std::vector<std::string>& args) {
    LaunchOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
            return args[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames") {
            o.frames = Whole(a, value());
        } else if (a == "--seconds") {
            o.seconds = Number(a, value());
            if (*o.seconds < 0) throw std::invalid_argument("--seconds must be 0 or more");
        } else if (a == "--dt") {
            o.dt = Number(a, value());
            o.dtGiven = true;
            if (o.dt <= 0 || o.dt > 1)
                throw std::invalid_argument("--dt must be above 0 and at most 1 second");
        } else if (a == "--seed") {
            o.seed = static_cast<unsigned>(Whole(a, value()) & 0xffffffffUL);
        } else if (a == "--input") {
            o.input = value();
        } else if (a == "--record") {
            o.record = value();
            if (o.record.empty()) throw std::invalid_argument("--record needs a file name");
        } else if (a == "--trace") {
            o.trace = value();
        } else if (a == "--prefs") {
            o.prefs = value();
        } else if (a == "--assets") {
            o.assets = value();
        } else if (a == "--scene") {
            o.scene = value();
            // A scene is named, not located: a name never reaches outside the scenes folder.
            if (o.scene.empty() || o.scene.find_first_of("/\\") != std::string::npos || o.scene == "." ||
                o.scene == "..")
                throw std::invalid_argument("--scene needs a scene name, got '" + o.scene + "'");
        } else if (a == "--screenshot") {
            o.screenshot = value();
        } else if (a == "--screenshot-frame") {
            o.screenshotFrame = Whole(a, value());
            // Frames count from 1, as in the trace.
            if (o.screenshotFrame < 1) throw std::invalid_argument("--screenshot-frame must be 1 or more");
        } else if (a == "--max-fps") {
            long fps = Whole(a, value());
            if (fps > 1000) throw std::invalid_argument("--max-fps must be at most 1000 (0 for no cap)");
            o.maxFps = static_cast<int>(fps);
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--levels") {
            o.levels = Whole(a, value());
            if (*o.levels < 1) throw std::invalid_argument("--levels must be 1 or more");
        } else if (a == "--autoplay-skill") {
            o.autoplaySkill = value();
            if (o.autoplaySkill.empty()) throw std::invalid_argument("--autoplay-skill needs a preset name");
        } else if (a == "--dev") {
            o.dev = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else {
            throw std::invalid_argument("unknown option '" + a + "'");
        }
    }
    if (o.levels && !o.autoplay) throw std::invalid_argument("--levels needs --autoplay");
    if (!o.autoplaySkill.empty() && !o.autoplay)
        throw std::invalid_argument("--autoplay-skill needs --autoplay");
    if (o.frames && o.seconds) throw std::invalid_argument("give --frames or --seconds, not both");
    if (!o.record.empty() && (o.record == o.trace || o.record == o.prefs))
        throw std::invalid_argument("--record needs a file of its own, not the trace's or the save's");
    return o;
}

}  // namespace Engine

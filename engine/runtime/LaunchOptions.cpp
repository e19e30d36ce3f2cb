#include "engine/runtime/LaunchOptions.h"

#include <charconv>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "engine/core/Time.h"

namespace Engine {
namespace {

bool Digit(char c) {
    return c >= '0' && c <= '9';
}

// A number as a person writes it: an optional sign, digits with an optional point, an optional
// exponent. Nothing else: no spaces, no hexadecimal, no "inf" or "nan".
bool DecimalText(const std::string& t) {
    size_t i = 0, digits = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    for (; i < t.size() && Digit(t[i]); ++i) ++digits;
    if (i < t.size() && t[i] == '.')
        for (++i; i < t.size() && Digit(t[i]); ++i) ++digits;
    if (digits == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        size_t exponent = 0;
        for (; i < t.size() && Digit(t[i]); ++i) ++exponent;
        if (exponent == 0) return false;
    }
    return i == t.size();
}

std::string Shown(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// A number from `min` to `max`; anything else is an error naming the flag, the range and the text.
double Number(const std::string& flag, const std::string& text, double min, double max) {
    if (!DecimalText(text)) throw std::invalid_argument(flag + " needs a number, got '" + text + "'");
    const double v = std::strtod(text.c_str(), nullptr);
    if (!(v >= min && v <= max))
        throw std::invalid_argument(flag + " must be from " + Shown(min) + " to " + Shown(max) + ", got '" +
                                    text + "'");
    return v;
}

// A whole number (digits only) from `min` to `max`.
long long Whole(const std::string& flag, const std::string& text, long long min, long long max) {
    long long v = 0;
    const char* end = text.data() + text.size();
    auto [stop, ec] = std::from_chars(text.data(), end, v);
    const bool digits = !text.empty() && (Digit(text[0]) || (text[0] == '-' && text.size() > 1));
    if (!digits || (ec != std::errc() && ec != std::errc::result_out_of_range) || stop != end)
        throw std::invalid_argument(flag + " needs a whole number, got '" + text + "'");
    if (ec == std::errc::result_out_of_range || v < min || v > max)
        throw std::invalid_argument(flag + " must be a whole number from " + std::to_string(min) + " to " +
                                    std::to_string(max) + ", got '" + text + "'");
    return v;
}

// Long enough for any run (a million seconds is eleven days); short enough that its frames count
// fits a counter at the smallest frame time.
constexpr double kMaxSeconds = 1e6;
constexpr double kMinDt = 1e-4;
constexpr long long kMaxCount = 1'000'000'000'000LL;

}  // namespace

const char* LaunchOptions::Usage() {
    return "usage: brimvale [--headless] [--frames N | --seconds S] [--dt S] [--seed N] [--input FILE]\n"
           "                [--record FILE] [--trace FILE|-] [--prefs FILE] [--assets DIR] [--scene NAME]\n"
           "                [--screenshot FILE [--screenshot-frame N]] [--max-fps N] [--dev]\n"
           "                [--autoplay [--levels N] [--autoplay-skill NAME]] [--analytics-settings FILE]\n";
}

LaunchOptions LaunchOptions::Parse(const std::vector<std::string>& args) {
    LaunchOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // The next argument, unless it is the next option: a flag without its value says so
        // instead of taking the option after it as one.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0)
                throw std::invalid_argument(a + " needs a value");
            return args[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--frames") {
            o.frames = static_cast<long>(Whole(a, value(), 0, kMaxCount));
        } else if (a == "--seconds") {
            o.seconds = Number(a, value(), 0, kMaxSeconds);
        } else if (a == "--dt") {
            // The clock takes no longer frame than Time::kMaxDelta.
            o.dt = Number(a, value(), kMinDt, Time::kMaxDelta);
            o.dtGiven = true;
        } else if (a == "--seed") {
            o.seed = static_cast<unsigned>(Whole(a, value(), 0, 0xffffffffLL));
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
            // Frames count from 1, as in the trace.
            o.screenshotFrame = static_cast<long>(Whole(a, value(), 1, kMaxCount));
        } else if (a == "--max-fps") {
            o.maxFps = static_cast<int>(Whole(a, value(), 0, 1000));  // 0: no cap
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--levels") {
            o.levels = static_cast<long>(Whole(a, value(), 1, kMaxCount));
        } else if (a == "--autoplay-skill") {
            o.autoplaySkill = value();
            if (o.autoplaySkill.empty()) throw std::invalid_argument("--autoplay-skill needs a preset name");
        } else if (a == "--analytics-settings") {
            o.analyticsSettings = value();
            if (o.analyticsSettings.empty())
                throw std::invalid_argument("--analytics-settings needs a file name");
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

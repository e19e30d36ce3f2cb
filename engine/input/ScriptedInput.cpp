/*
 * Plays a JSON list of timed events into Input and Screen. FromJson checks every entry and splits
 * the list in two: "dt" entries become frame times, handed out one by one by NextFrameTime, and
 * the rest become events sorted by time. Feed then delivers the events that are due, each once,
 * and keeps its place between calls. The two positions advance independently, so the caller has to
 * keep frame times and feeding in step.
 */
#include "engine/input/ScriptedInput.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/core/Format.h"
#include "engine/core/Json.h"
#include "engine/core/Screen.h"

namespace Engine {

using nlohmann::json;

ScriptedInput ScriptedInput::FromFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read input script '" + path + "'");
    std::stringstream s;
    s << in.rdbuf();
    json data;
    std::string error;
    if (!Json::TryParse(s.str(), data, error))
        throw std::runtime_error("input script '" + path + "', " + error);
    return FromJson(data, path);
}

ScriptedInput ScriptedInput::FromJson(const json& data, const std::string& source) {
    if (!data.is_array()) throw std::runtime_error("input script '" + source + "' must be a list of events");
    ScriptedInput script;
    // End of the latest "dt" entry in the list; the first frame starts at 0.
    double frameEnd = 0;
    for (size_t i = 0; i < data.size(); ++i) {
        const json& e = data[i];
        // Always throws, so the code after a failed check can rely on the value being good. The
        // event number counts from 0.
        auto fail = [&](const std::string& what) {
            throw std::runtime_error("input script '" + source + "', event " + std::to_string(i) + ": " +
                                     what);
        };
        if (!e.is_object()) fail("expected an object");
        // The order matters: the type is tested before get<double>, which throws its own error,
        // without the event number, on a value that is not a number.
        if (!e.contains("t") || !e["t"].is_number() || !std::isfinite(e["t"].get<double>()) ||
            e["t"].get<double>() < 0)
            fail("\"t\" must be a time in seconds, 0 or more");
        // KeyTap is the default kind: a "key" entry without "down" keeps it and is released by the
        // next Feed.
        Event ev{e["t"].get<double>(), Event::Kind::KeyTap, "", PointerPhase::Down, 0, 0, 0, 0, 0};
        if (e.contains("dt")) {
            const json& d = e["dt"];
            if (!d.is_number() || !std::isfinite(d.get<double>()) || d.get<double>() <= 0 ||
                d.get<double>() > 1)
                fail("\"dt\" must be a frame time in seconds, above 0 and at most 1");
            float dt = d.get<float>();
            // A frame ends where the one before it ended plus its own time: a frame missing, out of
            // order or mistyped shows here instead of as a replay that quietly drifts apart.
            double expected = frameEnd + static_cast<double>(dt);
            // After a frame ending at 0.5, a "dt" of 0.25 needs "t" 0.75; 0.8 is refused. The
            // tolerance absorbs the rounding of "dt" to float.
            if (std::abs(ev.t - expected) > 1e-6)
                fail("frame \"t\" " + Format("{0}", ev.t) + " should be " + Format("{0}", expected) +
                     ", the end of the frame before it plus this \"dt\"");
            // Takes the written time, not the computed one, so rounding does not add up over a
            // long script.
            frameEnd = ev.t;
            script._frameTimes.push_back(dt);
            // A frame time is not an event: any "key" or "pointer" in the same entry is ignored.
            continue;
        }
        if (e.contains("screen")) {
            const json& sc = e["screen"];
            auto side = [&](const char* name) {
                // Read as long long so that a huge number fails the range check instead of being
                // cut down to an int that might pass.
                if (!sc.is_object() || !sc.contains(name) || !sc[name].is_number_integer() ||
                    sc[name].get<long long>() < 1 || sc[name].get<long long>() > 65536)
                    fail(std::string("\"screen\" needs \"") + name +
                         "\", a whole number of pixels from 1 to 65536");
                return sc[name].get<int>();
            };
            ev.kind = Event::Kind::Screen;
            ev.width = side("width");
            ev.height = side("height");
        } else if (e.contains("key")) {
            if (!e["key"].is_string() || e["key"].get<std::string>().empty())
                fail("\"key\" must be a key name");
            ev.key = e["key"].get<std::string>();
            if (e.contains("down")) {
                if (!e["down"].is_boolean()) fail("\"down\" must be true or false");
                ev.kind = e["down"].get<bool>() ? Event::Kind::KeyDown : Event::Kind::KeyUp;
            }
        } else if (e.contains("pointer")) {
            // A value that is not a string becomes empty and falls through to the error below.
            std::string p = e["pointer"].is_string() ? e["pointer"].get<std::string>() : "";
            if (p == "down")
                ev.phase = PointerPhase::Down;
            else if (p == "move")
                ev.phase = PointerPhase::Move;
            else if (p == "up")
                ev.phase = PointerPhase::Up;
            else
                fail("\"pointer\" must be \"down\", \"move\" or \"up\"");
            ev.kind = Event::Kind::Pointer;
            if (e.contains("finger")) {
                const json& f = e["finger"];
                if (!f.is_number_integer() || f.get<long long>() < 0 || f.get<long long>() > 1000)
                    fail("\"finger\" must be a whole number from 0 to 1000");
                ev.finger = f.get<int>();
            }
            bool hasX = e.contains("x"), hasY = e.contains("y");
            if (hasX != hasY) fail("a pointer position needs both \"x\" and \"y\"");
            if (hasX) {
                if (!e["x"].is_number() || !e["y"].is_number()) fail("\"x\" and \"y\" must be numbers");
                ev.x = e["x"].get<double>();
                ev.y = e["y"].get<double>();
                // Written as a negated "inside" test so that NaN, which fails every comparison, is
                // refused too.
                if (!(ev.x >= 0 && ev.x <= 1 && ev.y >= 0 && ev.y <= 1))
                    fail("\"x\" and \"y\" are fractions of the screen, from 0 to 1");
            } else if (ev.phase != PointerPhase::Up) {
                fail("a pointer \"down\" or \"move\" needs \"x\" and \"y\"");
            } else {
                // Negative marks "no position" for Feed; a given position cannot be mistaken for
                // it, as it was checked to be 0 or more.
                ev.x = ev.y = -1;  // lift where the pointer is
            }
        } else {
            fail("expected a \"key\", \"pointer\", \"dt\" or \"screen\" entry");
        }
        script._events.push_back(ev);
    }
    // Stable, because events with equal times must keep their list order: the recorder gives all
    // input of a frame the same time, and a key's down and up, or a screen size and the pointer
    // after it, would otherwise swap.
    std::stable_sort(script._events.begin(), script._events.end(),
                     [](const Event& a, const Event& b) { return a.t < b.t; });
    return script;
}

void ScriptedInput::Feed(double realTime) {
    // Ends the taps of the previous call before anything new is fed, so a tapped key stays held
    // from one Feed to the next. Two taps of one key due in the same call merge into a single
    // press.
    for (auto& k : _releaseNext) Input::FeedKey(k, false);
    _releaseNext.clear();
    // The small slack lets an event at 0.5 go out when the summed clock reads a hair under 0.5.
    // After a long gap, everything overdue is fed in one call.
    while (_next < _events.size() && _events[_next].t <= realTime + 1e-9) {
        const Event& e = _events[_next++];
        switch (e.kind) {
            case Event::Kind::KeyTap:
                Input::FeedKey(e.key, true);
                _releaseNext.push_back(e.key);
                break;
            case Event::Kind::KeyDown:
                Input::FeedKey(e.key, true);
                break;
            case Event::Kind::KeyUp:
                Input::FeedKey(e.key, false);
                break;
            case Event::Kind::Pointer: {
                // Keeps the finger's last position if it has one; a new finger starts at the
                // middle. An "up" without a position from an unseen finger thus lands at (960,
                // 540) on a 1920 by 1080 screen.
                auto last = _lastPositions.try_emplace(e.finger, Spot{0.5, 0.5}).first;
                Spot n = e.x < 0 ? last->second : Spot{e.x, e.y};
                last->second = n;
                // In double precision, so that a recorded fraction gives back the recorded pixel.
                Vector2 px{static_cast<float>(n.x * Screen::Width()),
                           static_cast<float>(n.y * Screen::Height())};
                Input::FeedPointer({e.finger, e.phase, px});
                break;
            }
            case Event::Kind::Screen:
                // Takes effect at once, so pointer fractions later in this same loop are scaled by
                // the new size.
                Screen::SetSize(e.width, e.height);
                break;
        }
    }
}

}  // namespace Engine

namespace Engine {

// Each call uses up one frame time, in list order; nullopt means the script has none left, or
// never had any.
std::optional<float> ScriptedInput::NextFrameTime() {
    if (_nextFrame >= _frameTimes.size()) return std::nullopt;
    return _frameTimes[_nextFrame++];
}

}  // namespace Engine

#include "engine/input/ScriptedInput.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/core/Screen.h"

namespace Engine {

using nlohmann::json;

ScriptedInput ScriptedInput::FromFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read input script '" + path + "'");
    std::stringstream s;
    s << in.rdbuf();
    json data = json::parse(s.str(), nullptr, false);
    if (data.is_discarded()) throw std::runtime_error("input script '" + path + "' is not valid JSON");
    return FromJson(data, path);
}

ScriptedInput ScriptedInput::FromJson(const json& data, const std::string& source) {
    if (!data.is_array()) throw std::runtime_error("input script '" + source + "' must be a list of events");
    ScriptedInput script;
    for (size_t i = 0; i < data.size(); ++i) {
        const json& e = data[i];
        auto fail = [&](const std::string& what) {
            throw std::runtime_error("input script '" + source + "', event " + std::to_string(i) + ": " +
                                     what);
        };
        if (!e.is_object()) fail("expected an object");
        if (!e.contains("t") || !e["t"].is_number() || !std::isfinite(e["t"].get<double>()) ||
            e["t"].get<double>() < 0)
            fail("\"t\" must be a time in seconds, 0 or more");
        Event ev{e["t"].get<double>(), Event::Kind::KeyTap, "", PointerPhase::Down, {0, 0}, 0};
        if (e.contains("key")) {
            if (!e["key"].is_string() || e["key"].get<std::string>().empty())
                fail("\"key\" must be a key name");
            ev.key = e["key"].get<std::string>();
            if (e.contains("down")) {
                if (!e["down"].is_boolean()) fail("\"down\" must be true or false");
                ev.kind = e["down"].get<bool>() ? Event::Kind::KeyDown : Event::Kind::KeyUp;
            }
        } else if (e.contains("pointer")) {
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
                ev.position = {e["x"].get<float>(), e["y"].get<float>()};
                if (ev.position.x < 0 || ev.position.x > 1 || ev.position.y < 0 || ev.position.y > 1)
                    fail("\"x\" and \"y\" are fractions of the screen, from 0 to 1");
            } else if (ev.phase != PointerPhase::Up) {
                fail("a pointer \"down\" or \"move\" needs \"x\" and \"y\"");
            } else {
                ev.position = {-1, -1};  // lift where the pointer is
            }
        } else {
            fail("expected a \"key\" or a \"pointer\" event");
        }
        script._events.push_back(ev);
    }
    std::stable_sort(script._events.begin(), script._events.end(),
                     [](const Event& a, const Event& b) { return a.t < b.t; });
    return script;
}

void ScriptedInput::Feed(double realTime) {
    for (auto& k : _releaseNext) Input::FeedKey(k, false);
    _releaseNext.clear();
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
                auto last = _lastPositions.try_emplace(e.finger, Vector2(0.5f, 0.5f)).first;
                Vector2 n = e.position.x < 0 ? last->second : e.position;
                last->second = n;
                Vector2 px{n.x * static_cast<float>(Screen::Width()),
                           n.y * static_cast<float>(Screen::Height())};
                Input::FeedPointer({e.finger, e.phase, px});
                break;
            }
        }
    }
}

}  // namespace Engine

// Required-field reads shared by the configuration records.
#pragma once

#include <string>

#include "engine/core/Format.h"
#include "engine/scene/SettingsReader.h"
#include "engine/tween/Ease.h"

namespace Brimvale::Configs {

// Reads settings into typed outputs for the config records. Plain values go straight to the
// reader, while easing names are parsed first and an unknown one is reported through Fail before
// the result is dereferenced.
template <typename T>
void ReadField(const Engine::SettingsReader& r, const char* field, T& out) {
    r.Field(field, out);
}

/// A required number from `min` to `max`; outside is a load error naming the field and the range.
template <typename T>
void ReadField(const Engine::SettingsReader& r, const char* field, T& out, double min, double max) {
    r.Field(field, out);
    if (!(out >= min && out <= max))
        r.Fail(field, "must be from " + Engine::FixedPoint(min, 2) + " to " + Engine::FixedPoint(max, 2));
}

/// Seconds: 0 or more, within a day.
constexpr double kMaxSeconds = 86400;

inline void ReadEase(const Engine::SettingsReader& r, const char* field, Engine::Tween::Ease& out) {
    std::string name;
    r.Field(field, name);
    auto ease = Engine::Tween::ParseEase(name);
    if (!ease) r.Fail(field, "unknown easing \"" + name + "\"");
    out = *ease;
}

}  // namespace Brimvale::Configs

// Required-field reads shared by the configuration records.
#pragma once

#include <string>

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

inline void ReadEase(const Engine::SettingsReader& r, const char* field, Engine::Tween::Ease& out) {
    std::string name;
    r.Field(field, name);
    auto ease = Engine::Tween::ParseEase(name);
    if (!ease) r.Fail(field, "unknown easing \"" + name + "\"");
    out = *ease;
}

}  // namespace Brimvale::Configs

// Reads an enumeration written by name in scene data ("fillMethod": "Radial360"). An unknown name
// fails with the list of the names that are allowed.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "engine/scene/SettingsReader.h"

namespace Engine::Ui {

template <typename E>
void ReadEnum(const SettingsReader& reader, std::string_view field, E& out,
              std::initializer_list<std::pair<const char*, E>> names) {
    if (!reader.Has(field) || reader.Raw(field).is_null()) return;
    std::string value;
    reader.Field(field, value);
    std::string allowed;
    for (const auto& [name, e] : names) {
        if (value == name) {
            out = e;
            return;
        }
        allowed += allowed.empty() ? "" : ", ";
        allowed += name;
    }
    reader.Fail(field, "unknown value \"" + value + "\" (expected one of: " + allowed + ")");
}

}  // namespace Engine::Ui

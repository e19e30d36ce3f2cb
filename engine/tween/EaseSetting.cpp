/*
 * Replaces an easing with the curve named in a settings field, and reports a value of the wrong
 * type or an unknown name through the reader.
 */
#include "engine/tween/EaseSetting.h"

#include <string>

#include "engine/scene/SettingsReader.h"

namespace Engine::Tween {

void ReadEase(const SettingsReader& reader, std::string_view field, Ease& out) {
    const nlohmann::json& value = reader.Raw(field);
    if (value.is_null()) return;
    if (!value.is_string()) reader.Fail(field, "expected the name of an easing, such as \"OutQuad\"");
    const std::string name = value.get<std::string>();
    const auto ease = ParseEase(name);
    if (!ease) reader.Fail(field, "unknown easing \"" + name + "\" (expected a name such as \"OutQuad\")");
    // Written last, after every check.
    out = *ease;
}

}  // namespace Engine::Tween

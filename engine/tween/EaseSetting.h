// Reading an easing from scene data, where it is written by name: "_ease": "OutQuad".
#pragma once

#include <string_view>

#include "engine/tween/Ease.h"

namespace Engine {
class SettingsReader;
}

namespace Engine::Tween {

/// Reads the easing named in `field`. When the field is absent or null, `out` keeps its value.
/// A value that is not the name of a curve fails with a SceneDataError naming file, object,
/// component and field.
void ReadEase(const SettingsReader& reader, std::string_view field, Ease& out);

}  // namespace Engine::Tween

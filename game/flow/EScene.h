// The fixed scenes; each value's name is its scene's name.
#pragma once

#include <string>

namespace Brimvale {

enum class EScene { None = 0, Loading = 1, Main = 2 };

const char* ToString(EScene scene);

}  // namespace Brimvale

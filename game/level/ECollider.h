// Wall state of one cell of the level map.
#pragma once

namespace Brimvale::Level {

enum class ECollider : int { None = 0, ToCreate = 1, Created = 2 };

}  // namespace Brimvale::Level

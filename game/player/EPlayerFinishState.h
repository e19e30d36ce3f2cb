// The finish run's states; None until the finish run starts.
#pragma once

namespace Brimvale::Player {

enum class EPlayerFinishState { None = 0, GoToJumpPoint = 1, Jump = 2, Wave = 3 };

/// The enumerator's name ("GoToJumpPoint").
const char* ToString(EPlayerFinishState state);

}  // namespace Brimvale::Player

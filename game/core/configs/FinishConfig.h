// Configuration record: tuning of the finish jump, the tap-fast window and the finish slow motion. Loaded
// once from assets/configs and shared.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

namespace Engine {
class SettingsReader;
}

namespace Brimvale::Configs {

struct FinishConfig {
    float JumpDelay = 0;
    float JumpHeight = 0;
    float JumpDuration = 0;
    float HideUiTime = 0;
    float SlomoDelay1 = 0;
    float SlomoDuration1 = 0;
    float SlomoValue1 = 0;
    float SlomoDelay2 = 0;
    float SlomoDuration2 = 0;
    float SlomoValue2 = 0;

    /// Reads every field; a missing field or an invalid value names the file and the field.
    static void Read(const Engine::SettingsReader& reader, FinishConfig& out);
};

}  // namespace Brimvale::Configs

// Configuration record: tuning of the follow camera and the finish camera sequence. Loaded once from
// assets/configs and shared.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

namespace Engine {
class SettingsReader;
}

namespace Brimvale::Configs {

struct CameraConfig {
    float Distance = 0;
    float DistanceIncreaseWhenRunning = 0;
    float DistanceWave = 0;
    float DistanceWaveTime = 0;
    Engine::Vector2 ScreenX{0};
    Engine::Vector2 ScreenY{0};
    float ScreenXY_SmoothTime = 0;
    float WaveOffsetMul = 0;
    float WaveOffsetReturnSpeed = 0;
    Engine::Vector3 FinishAngle{0};
    float FinishDistance = 0;
    float FinishZOffset = 0;
    float FinishTweenDuration = 0;
    Engine::Tween::Ease FinishEase = Engine::Tween::DefaultEase;
    float DelayAfterTween1 = 0;
    Engine::Vector3 FinishAngle2{0};
    float FinishDistance2 = 0;
    float FinishZOffset2 = 0;
    float FinishTweenDuration2 = 0;
    Engine::Tween::Ease FinishEase2 = Engine::Tween::DefaultEase;
    /// The follow's damping (s, along the camera's right, up and forward axes) through the finish
    /// run: tighter than in play, so the fast leap and the swing round leave the character in the
    /// middle of the screen.
    Engine::Vector3 FinishDamping{0};
    /// Where the character sits on the screen through the finish run (fraction from the top):
    /// between the tap-fast meter above and its hand below.
    float FinishScreenY = 0.5f;

    /// Reads every field; a missing field or an invalid value names the file and the field.
    static void Read(const Engine::SettingsReader& reader, CameraConfig& out);
};

}  // namespace Brimvale::Configs

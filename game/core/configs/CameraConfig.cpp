/*
 * Fills a CameraConfig from a settings reader, one key per member, then checks the two finish
 * values that have limits.
 */
#include "game/core/configs/CameraConfig.h"

#include "engine/scene/SettingsReader.h"
#include "game/core/configs/ConfigFields.h"

namespace Brimvale::Configs {

// ConfigStore::Get passes a default-built record and caches it only after this returns, so a read
// that throws leaves no half-filled record behind.
void CameraConfig::Read(const Engine::SettingsReader& r, CameraConfig& out) {
    ReadField(r, "Distance", out.Distance);
    ReadField(r, "DistanceIncreaseWhenRunning", out.DistanceIncreaseWhenRunning);
    ReadField(r, "DistanceWave", out.DistanceWave);
    ReadField(r, "DistanceWaveTime", out.DistanceWaveTime);
    ReadField(r, "ScreenX", out.ScreenX);
    ReadField(r, "ScreenY", out.ScreenY);
    ReadField(r, "ScreenXY_SmoothTime", out.ScreenXY_SmoothTime);
    ReadField(r, "WaveOffsetMul", out.WaveOffsetMul);
    ReadField(r, "WaveOffsetReturnSpeed", out.WaveOffsetReturnSpeed);
    ReadField(r, "FinishAngle", out.FinishAngle);
    ReadField(r, "FinishDistance", out.FinishDistance);
    ReadField(r, "FinishZOffset", out.FinishZOffset);
    ReadField(r, "FinishTweenDuration", out.FinishTweenDuration);
    // The file gives the easing by name; ReadEase turns it into the enum value and reports a name
    // it can't parse.
    ReadEase(r, "FinishEase", out.FinishEase);
    ReadField(r, "DelayAfterTween1", out.DelayAfterTween1);
    ReadField(r, "FinishAngle2", out.FinishAngle2);
    ReadField(r, "FinishDistance2", out.FinishDistance2);
    ReadField(r, "FinishZOffset2", out.FinishZOffset2);
    ReadField(r, "FinishTweenDuration2", out.FinishTweenDuration2);
    ReadEase(r, "FinishEase2", out.FinishEase2);
    ReadField(r, "FinishDamping", out.FinishDamping);
    ReadField(r, "FinishScreenY", out.FinishScreenY);
    // The negated test also catches NaN, for which both comparisons are false; 0 and 1 themselves
    // pass.
    if (!(out.FinishScreenY >= 0 && out.FinishScreenY <= 1)) r.Fail("FinishScreenY", "must be from 0 to 1");
    // One negative axis is enough to reject the whole vector, while 0 is accepted on any axis.
    if (out.FinishDamping.x < 0 || out.FinishDamping.y < 0 || out.FinishDamping.z < 0)
        r.Fail("FinishDamping", "must not be negative");
}

}  // namespace Brimvale::Configs

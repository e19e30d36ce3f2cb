/*
 * Fills a WaveConfig from a settings reader and turns a wave radius into a speed. The limits are
 * checked once all fields are read, and they protect later divisions, the one in SpeedFor among
 * them.
 */
#include "game/core/configs/WaveConfig.h"

#include "engine/scene/SettingsReader.h"
#include "game/core/Constants.h"
#include "game/core/configs/ConfigFields.h"

namespace Brimvale::Configs {

void WaveConfig::Read(const Engine::SettingsReader& r, WaveConfig& out) {
    ReadField(r, "ImpulseEnemies", out.ImpulseEnemies);
    ReadField(r, "ImpulseBoss", out.ImpulseBoss);
    ReadField(r, "ImpulseEnemiesNearAddon_p", out.ImpulseEnemiesNearAddon_p);
    ReadField(r, "ImpulseProps", out.ImpulseProps);
    ReadField(r, "yImpulse", out.yImpulse);
    ReadField(r, "Radius", out.Radius);
    ReadField(r, "NearRadius_p", out.NearRadius_p);
    ReadField(r, "Angle", out.Angle);
    ReadField(r, "AngleNear", out.AngleNear);
    ReadField(r, "Height", out.Height);
    ReadField(r, "MaxRandomHeightAddon_p", out.MaxRandomHeightAddon_p);
    ReadField(r, "Speed_t", out.Speed_t);
    ReadField(r, "WaveWidth_p", out.WaveWidth_p);
    ReadField(r, "nCycles", out.nCycles);
    ReadField(r, "DirDevPow", out.DirDevPow);
    ReadField(r, "HitRadiusAdj", out.HitRadiusAdj);
    ReadField(r, "Ellipse_A", out.Ellipse_A);
    ReadField(r, "Ellipse_B", out.Ellipse_B);
    // SpeedFor divides by this value.
    if (out.Speed_t <= 0) r.Fail("Speed_t", "must be greater than 0");
    if (out.Radius < 2) r.Fail("Radius", "must be at least 2");
    // The cube lift divides by these: at 0 or below its decay turns infinite or NaN and no cube
    // ever comes down.
    if (!(out.WaveWidth_p > 0)) r.Fail("WaveWidth_p", "must be greater than 0");
    // Written as a negated test so that NaN is refused along with 0 and negative numbers.
    if (!(out.nCycles > 0)) r.Fail("nCycles", "must be greater than 0");
    if (!(out.DirDevPow > 0)) r.Fail("DirDevPow", "must be greater than 0");
}

// The distance beyond WaveAdvantageRadius divided by Speed_t, so doubling Speed_t halves the
// speed. With Speed_t at 2, a radius 6 above that constant gives 3; a radius equal to it gives 0,
// and a smaller one a negative result.
float WaveConfig::SpeedFor(int radius) const {
    return (static_cast<float>(radius) - Constants::WaveAdvantageRadius) / Speed_t;
}

}  // namespace Brimvale::Configs

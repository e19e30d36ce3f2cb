/*
 * Turns scene settings into the Lighting a frame is drawn with. Read fills and checks the stored
 * settings, enabling and disabling keep the light in a shared list, and Active takes the front of
 * that list. CurrentLighting then combines the stored settings with the direction the object
 * faces.
 */
#include "engine/render/DirectionalLight.h"

#include <algorithm>
#include <vector>

#include "engine/scene/SettingsReader.h"
#include "engine/scene/Transform.h"

namespace Engine::Render {

void DirectionalLight::Read(SettingsReader& reader) {
    Lighting& s = _settings;
    reader.Optional("color", s.color);
    reader.Optional("intensity", s.intensity);
    if (s.intensity < 0) reader.Fail("intensity", "must not be negative");
    reader.Optional("ambientSky", s.ambientSky);
    reader.Optional("ambientGround", s.ambientGround);
    reader.Optional("shadowStrength", s.shadowStrength);
    if (s.shadowStrength < 0 || s.shadowStrength > 1) reader.Fail("shadowStrength", "expected 0 to 1");
    reader.Optional("shadowDistance", s.shadowDistance);
    // Written as a negation so that NaN fails too.
    if (!(s.shadowDistance > 0)) reader.Fail("shadowDistance", "must be above 0");
    reader.Optional("fog", s.fog);
    reader.Optional("fogStart", s.fogStart);
    reader.Optional("fogEnd", s.fogEnd);
    // Checked only once fog, start and end are all read, and only with fog on; equal distances
    // fail as well.
    if (s.fog && !(s.fogEnd > s.fogStart)) reader.Fail("fogEnd", "must be beyond fogStart");
    if (reader.Has("fogColor")) {
        reader.Field("fogColor", s.fogColor);
        // Only an explicit fogColor switches this off; otherwise the fog keeps its link to the
        // background.
        s.fogFromBackground = false;
    }
    // A scene's sun brings the backdrop along unless the scene turns it off.
    s.sky = true;
    reader.Optional("sky", s.sky);
    reader.Optional("skyZenith", s.skyZenith);
    reader.Optional("skyHorizon", s.skyHorizon);
    reader.Optional("seaHorizon", s.seaHorizon);
    reader.Optional("seaDeep", s.seaDeep);
}

void DirectionalLight::OnEnable() {
    _listed.Add(this);
}

void DirectionalLight::OnDisable() {
    _listed.Remove();
}

DirectionalLight* DirectionalLight::Active() {
    return EnabledList<DirectionalLight>::All().empty() ? nullptr
                                                        : EnabledList<DirectionalLight>::All().front();
}

Lighting DirectionalLight::CurrentLighting() const {
    // Works on a copy, so the direction is fresh at each call and the stored settings stay
    // untouched.
    Lighting l = _settings;
    l.direction = transform().Forward();
    return l;
}

}  // namespace Engine::Render

// The scene's sun: a directional light shining along its object's +Z, with the ambient light,
// shadow and fog settings of the frame. While one is enabled the renderer takes its lighting from
// it; without one the renderer's own Lighting defaults apply.
//
// Scene settings (all optional): "color", "intensity", "ambientSky", "ambientGround",
// "shadowStrength" (0..1), "shadowDistance", "fog" (bool), "fogStart", "fogEnd", "fogColor"
// (default: the camera's background colour), "sky" (bool, default true: a gradient sky over a deep
// sea behind the scene, the fog fading into it), "skyZenith", "skyHorizon", "seaHorizon", "seaDeep".
#pragma once

#include "engine/render/RenderView.h"
#include "engine/scene/Component.h"
#include "engine/scene/EnabledList.h"

namespace Engine::Render {

class DirectionalLight : public Component {
public:
    void Read(SettingsReader& reader) override;
    void OnEnable() override;
    void OnDisable() override;

    /// The first enabled light on an active object, or null.
    static DirectionalLight* Active();

    /// The settings with the direction taken from the transform now.
    Lighting CurrentLighting() const;
    Lighting& Settings() { return _settings; }

private:
    Lighting _settings;
    EnabledList<DirectionalLight>::Entry _listed;
};

}  // namespace Engine::Render

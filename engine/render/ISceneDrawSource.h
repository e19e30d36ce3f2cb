// Something in the loaded scenes that submits its own draws each frame (models, say), for modules
// the renderer must not know. Renderer::SubmitSceneRenderers asks every listed source.
#pragma once

#include <vector>

#include "engine/scene/EnabledList.h"

namespace Engine::Render {

class Renderer;

class ISceneDrawSource {
public:
    virtual ~ISceneDrawSource() = default;
    virtual void SubmitDraws(Renderer& renderer) = 0;

    /// Sources in the order they were listed (an EnabledList of the run).
    static const std::vector<ISceneDrawSource*>& All() { return EnabledList<ISceneDrawSource>::All(); }

protected:
    /// A source lists itself while it draws (OnEnable) and unlists itself when it stops (OnDisable);
    /// its destruction unlists it too. Listing twice or unlisting an unlisted source does nothing.
    void ListSource() { _listed.Add(this); }
    void UnlistSource() { _listed.Remove(); }

private:
    EnabledList<ISceneDrawSource>::Entry _listed;
};

}  // namespace Engine::Render

// Something in the loaded scenes that submits its own draws each frame (models, say), for modules
// the renderer must not know. Renderer::SubmitSceneRenderers asks every registered source.
#pragma once

#include <vector>

namespace Engine::Render {

class Renderer;

class ISceneDrawSource {
public:
    virtual ~ISceneDrawSource() = default;
    virtual void SubmitDraws(Renderer& renderer) = 0;

    /// Sources in registration order. Registering twice or removing an unknown source does nothing.
    static void Register(ISceneDrawSource* source);
    static void Unregister(ISceneDrawSource* source);
    static const std::vector<ISceneDrawSource*>& All();
};

}  // namespace Engine::Render

// A soft dark disc on the ground under its object: the contact shadow that ties a character to
// the floor even where the shadow map is coarse or the sun stands high. It finds the ground with
// a ray down through the scene's colliders, shrinks and fades as the object rises above it, and
// shows nothing with no ground below (falling into the void). Every blob of a frame shares one
// instanced draw call.
//
// Scene settings (all optional): "radius" (default 0.45), "maxHeight" (height above the ground
// where the blob has faded out, default 4), "material" (default "BlobShadow").
#pragma once

#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/ISceneDrawSource.h"
#include "engine/render/RenderTypes.h"
#include "engine/scene/Component.h"

namespace Engine::Render {

class BlobShadow : public Component, public ISceneDrawSource {
public:
    /// Where a blob lies and how it looks, for an object at a height above the ground.
    struct Placement {
        Vector3 center{0};
        float diameter = 0;
        float alpha = 0;
    };

    void Read(SettingsReader& reader) override;
    void OnEnable() override;
    void OnDisable() override;
    void SubmitDraws(Renderer& renderer) override;

    float Radius() const { return _radius; }
    /// The blob for an object at `position` over ground at `groundY`: full size and strength on
    /// the ground, half the size and nothing left at `maxHeight` above it; below the ground (a
    /// body sunk into a risen cube) it stays full.
    static Placement PlaceOver(Vector3 position, float groundY, float radius, float maxHeight);
    /// The ground under this object now, or nothing.
    std::optional<float> GroundBelow() const;

private:
    float _radius = 0.45f;
    float _maxHeight = 4.0f;
    std::string _material = "BlobShadow";
    MeshId _mesh;
    MaterialId _materialId;
};

}  // namespace Engine::Render

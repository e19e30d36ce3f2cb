// One platform piece: measures itself from its mesh, fits its colliders and books its cells in the
// level map.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/di/Interfaces.h"
#include "engine/scene/Component.h"

namespace Engine::Render {
class MeshRenderer;
}
namespace Engine::Physics {
class BoxCollider;
}

namespace Brimvale::Level {

class ILevelMap;

/// Axis-aligned box: centre and size.
struct PlatformBounds {
    Engine::Vector3 center{0};
    Engine::Vector3 size{0};
    Engine::Vector3 Min() const { return center - size * 0.5f; }
    Engine::Vector3 Max() const { return center + size * 0.5f; }
};

class PlatformView : public Engine::Component, public Engine::Di::IInjectable {
public:
    /// Settings: "_meshFilter" (#object with the mesh), "_collider" (#object with the platform's box
    /// collider), "_ecsCollider" (#object with the box that stands for it in the entity world).
    void Read(Engine::SettingsReader& reader) override;
    void Inject(Engine::Di::Container& container) override;
    void Awake() override;

    /// Measures, fits and books the platform; once.
    void Init();
    /// The mesh's vertices placed at the platform's world position (no rotation or scale).
    PlatformBounds GetBounds() const;
    /// The cells under the box: corners rounded to the nearest integer (halves to even).
    static Engine::RectInt GetRect(const PlatformBounds& b);
    void SetEcsCollider(const PlatformBounds& b);
    bool IsInitialized() const { return _isInitialized; }
    /// The cells booked by Init (empty until then, or when the platform was refused).
    Engine::RectInt BookedRect() const { return _bookedRect; }
    /// "file ..., object ..., component ...": where a fault of this platform is reported.
    std::string Location() const;
    void SetLevelMap(ILevelMap* map) { _levelMap = map; }

private:
    Engine::Render::MeshRenderer* _meshFilter = nullptr;
    Engine::Physics::BoxCollider* _collider = nullptr;
    Engine::Physics::BoxCollider* _ecsCollider = nullptr;
    ILevelMap* _levelMap = nullptr;
    bool _isInitialized = false;
    Engine::RectInt _bookedRect{0, 0, 0, 0};
};

}  // namespace Brimvale::Level

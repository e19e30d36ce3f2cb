// Builds its scene's navigation mesh and runs the crowd of agents that walk on it. The mesh is made
// from the scene's static, solid box colliders: those on the walkable layers are floor, those on the
// obstacle layers (the level's invisible walls) bound it. It is built in the first navigation step
// after Start, once every object's Start has placed its colliders, and again whenever asked.
// Writes the trace event navmesh_built (scene, polygons, ms), also for a build that found nothing.
//
// Scene settings: "settings" (asset path, default "project/navigation.json"), optional
// "walkableLayers" and "obstacleLayers" (lists of layer names or numbers, replacing the settings
// file's), "buildOnStart" (default true).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/nav/NavMesh.h"
#include "engine/nav/detail/NavMeshGeometry.h"
#include "engine/nav/detail/NavigationSettings.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/scene/Component.h"
#include "engine/scene/EnabledList.h"

class dtCrowd;

namespace Engine::Nav {

class NavMeshSurface : public Component {
public:
    NavMeshSurface();
    ~NavMeshSurface() override;

    void Read(SettingsReader& reader) override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    /// Gathers the geometry and builds the mesh and a new crowd now; agents move over to it at the
    /// next navigation step, from where they stand, keeping their destinations. Costs milliseconds.
    /// False (and a warning) when nothing walkable was found; the old mesh is then dropped.
    bool BuildNavMesh();
    /// Builds at the next navigation step (after this frame's updates).
    void RequestBuild() { _buildRequested = true; }
    bool BuildRequested() const { return _buildRequested; }

    /// Null until a build succeeds.
    const NavMesh* Mesh() const { return _mesh.get(); }
    int PolygonCount() const { return _mesh ? _mesh->PolygonCount() : 0; }
    const NavigationSettings& Settings() const { return _settings; }
    void SetSettings(const NavigationSettings& settings) {
        _settings = settings;
        _settingsLoaded = true;
    }
    /// The triangles a build would use now: the scene's static solid boxes on the layers.
    NavMeshGeometry CollectGeometry() const;

    /// Counts builds, so agents notice that their crowd was replaced.
    int Generation() const { return _generation; }
    /// The crowd on the current mesh, or null.
    dtCrowd* Crowd() const { return _crowd; }
    /// Moves this surface's crowd by `deltaTime` seconds (the navigation step calls it).
    void UpdateCrowd(float deltaTime);

private:
    void ReleaseAgents();
    void DropMesh();
    Physics::LayerMask ResolveLayers(const std::vector<std::string>& layers, const char* field) const;

    NavigationSettings _settings;
    std::string _settingsFile = NavigationSettings::kFile;
    std::unique_ptr<NavMesh> _mesh;
    dtCrowd* _crowd = nullptr;
    int _generation = 0;
    bool _settingsLoaded = false;
    bool _buildOnStart = true;
    bool _buildRequested = false;
    EnabledList<NavMeshSurface>::Entry _listed;
};

}  // namespace Engine::Nav

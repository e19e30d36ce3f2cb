// Builds a navigation mesh from world geometry with Recast: voxelises the walkable and obstacle
// triangles, keeps the floor an agent of the settings' size can stand on, shrinks it by the agent
// radius from every edge and obstacle, and turns it into one Detour tile.
#pragma once

#include <memory>
#include <string>

#include "engine/nav/NavMesh.h"
#include "engine/nav/detail/NavMeshGeometry.h"
#include "engine/nav/detail/NavigationSettings.h"

namespace Engine::Nav {

class NavMeshBuilder {
public:
    /// The mesh, or null with `error` saying why (no walkable geometry, nothing left after the
    /// agent's size is taken off, a grid too large). Costs milliseconds for a level; not per frame.
    static std::unique_ptr<NavMesh> Build(const NavMeshGeometry& geometry, const NavigationSettings& settings,
                                          std::string& error);
};

}  // namespace Engine::Nav

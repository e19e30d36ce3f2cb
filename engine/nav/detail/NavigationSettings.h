// The project's navigation settings: the agent size the navigation mesh is carved for, the voxel
// resolution of the build, which collider layers are walked on and which bound the walkable area,
// and the crowd's capacity. Read from project/navigation.json:
//
//   { "agentRadius": 0.4, "agentHeight": 1.8, "agentClimb": 0.3, "maxSlope": 45,
//     "cellSize": 0.2, "cellHeight": 0.1,
//     "walkableLayers": ["Default"], "obstacleLayers": ["Invisible Walls"],
//     "maxAgents": 128, "maxAgentRadius": 1.0 }
//
// Every field may be left out. Layers are physics layer names or numbers 0..31.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace Engine::Nav {

struct NavigationSettings {
    static constexpr const char* kFile = "project/navigation.json";

    /// Throws SceneDataError naming `file` and the offending field.
    static NavigationSettings Parse(const nlohmann::json& data, const std::string& file);
    /// Reads and parses an asset file. Throws SceneDataError when it is missing or malformed.
    static NavigationSettings Load(const std::string& file = kFile);
    /// As Load, but a missing file warns and a malformed one logs an error; both give the defaults.
    static NavigationSettings LoadOrDefault(const std::string& file = kFile);

    float agentRadius = 0.4f;  // metres kept between the mesh and any edge or wall
    float agentHeight = 1.8f;  // clearance an agent needs under a ceiling
    float agentClimb = 0.3f;   // the highest step an agent walks up
    float maxSlope = 45.0f;    // degrees
    float cellSize = 0.2f;     // horizontal voxel size; smaller is finer and slower to build
    float cellHeight = 0.1f;
    /// A layer is a name of the physics settings or a number ("8").
    std::vector<std::string> walkableLayers{"Default"};
    std::vector<std::string> obstacleLayers{"Invisible Walls"};
    int maxAgents = 128;
    float maxAgentRadius = 1.0f;
};

}  // namespace Engine::Nav

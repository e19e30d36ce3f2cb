/*
 * Turns the static box colliders of a scene into a navigation mesh and owns the crowd that walks
 * on it. BuildNavMesh resolves layer names to masks, gathers the boxes, has NavMeshBuilder make
 * the mesh and sets up the crowd. Agents hold an index into that crowd, so DropMesh detaches them
 * before anything is freed; it runs before a rebuild, on disabling and on destruction. Detached
 * agents keep their destinations for the next mesh.
 */
#include "engine/nav/NavMeshSurface.h"

#include <DetourCrowd.h>

#include <chrono>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/Navigation.h"
#include "engine/nav/detail/NavMeshBuilder.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SettingsReader.h"
#include "engine/scene/Transform.h"

namespace Engine::Nav {

namespace {

// A field the scene leaves out keeps the list from the settings; a given one replaces it whole,
// even when empty. Numbers are stored as text, 8 as "8", and ResolveLayers turns them back.
void ReadLayerList(SettingsReader& r, const char* field, std::vector<std::string>& out) {
    if (!r.Has(field)) return;
    const nlohmann::json& v = r.Raw(field);
    if (!v.is_array()) r.Fail(field, "expected a list of layer names or numbers");
    std::vector<std::string> layers;
    for (const nlohmann::json& item : v) {
        if (item.is_number_integer() && item.get<int>() >= 0 && item.get<int>() < Physics::kLayerCount)
            layers.push_back(std::to_string(item.get<int>()));
        else if (item.is_string() && !item.get<std::string>().empty())
            layers.push_back(item.get<std::string>());
        else
            r.Fail(field, "expected layer names or numbers from 0 to 31");
    }
    out = std::move(layers);
}

/// Only boxes that never move shape the mesh: a collider under an enabled rigid body is a body's.
bool IsStaticSolid(const Physics::BoxCollider& box) {
    if (!box.IsActiveAndEnabled() || box.IsTrigger()) return false;
    // Starts at the box's own object and climbs to the root, since a body on a parent moves the
    // box too. A disabled body does not count.
    for (const Transform* t = &box.transform(); t; t = t->Parent())
        if (const auto* body = t->gameObject().GetComponent<Physics::Rigidbody>(); body && body->Enabled())
            return false;
    return true;
}

}  // namespace

NavMeshSurface::NavMeshSurface() = default;

NavMeshSurface::~NavMeshSurface() {
    _listed.Remove();
    DropMesh();
}

void NavMeshSurface::Read(SettingsReader& r) {
    r.Optional("settings", _settingsFile);
    r.Optional("buildOnStart", _buildOnStart);
    // Loaded before the layer lists are read, because those override what the settings say.
    _settings = NavigationSettings::LoadOrDefault(_settingsFile);
    _settingsLoaded = true;
    ReadLayerList(r, "walkableLayers", _settings.walkableLayers);
    ReadLayerList(r, "obstacleLayers", _settings.obstacleLayers);
}

void NavMeshSurface::OnEnable() {
    _listed.Add(this);
}

void NavMeshSurface::Start() {
    if (!_settingsLoaded) SetSettings(NavigationSettings::LoadOrDefault(_settingsFile));
    if (_buildOnStart) RequestBuild();
}

void NavMeshSurface::OnDisable() {
    _listed.Remove();
    DropMesh();
}

Physics::LayerMask NavMeshSurface::ResolveLayers(const std::vector<std::string>& layers,
                                                 const char* field) const {
    const Physics::PhysicsSettings& physics = Physics::PhysicsWorld::Instance().Settings();
    Physics::LayerMask mask = 0;
    for (const std::string& name : layers) {
        int layer = physics.NameToLayer(name);
        // A layer's name wins; only then is a string of digits read as a number, so "3" means
        // layer 3, bit value 8, unless a layer is called that.
        if (layer < 0 && name.find_first_not_of("0123456789") == std::string::npos) layer = std::stoi(name);
        // An unknown layer is left out with a warning, and the build goes on with the others.
        if (layer < 0 || layer >= Physics::kLayerCount) {
            Log::Warning(std::string(field) + ": no physics layer is named '" + name + "'",
                         gameObject().Name(), TypeName());
            continue;
        }
        mask |= 1u << layer;
    }
    return mask;
}

NavMeshGeometry NavMeshSurface::CollectGeometry() const {
    Physics::LayerMask walkable = ResolveLayers(_settings.walkableLayers, "walkableLayers");
    Physics::LayerMask obstacles = ResolveLayers(_settings.obstacleLayers, "obstacleLayers");
    NavMeshGeometry geometry;
    for (GameObject* go : gameObject().GetScene().AllObjects()) {
        if (!go->ActiveInHierarchy() || go->IsDestroying()) continue;
        Physics::LayerMask bit = 1u << go->Layer();
        bool isFloor = (walkable & bit) != 0, isObstacle = (obstacles & bit) != 0;
        if (!isFloor && !isObstacle) continue;
        for (Physics::BoxCollider* box : go->GetComponents<Physics::BoxCollider>()) {
            if (!IsStaticSolid(*box)) continue;
            // A layer named both ways is an obstacle: standing on a wall is the worse mistake.
            geometry.AddBox(go->transform().LocalToWorldMatrix(), box->Center(), box->Size(), !isObstacle);
        }
    }
    return geometry;
}

bool NavMeshSurface::BuildNavMesh() {
    _buildRequested = false;
    if (!_settingsLoaded) SetSettings(NavigationSettings::LoadOrDefault(_settingsFile));
    auto started = std::chrono::steady_clock::now();
    // The old mesh goes first, so a failed build leaves the surface without one and its agents
    // waiting.
    DropMesh();
    NavMeshGeometry geometry = CollectGeometry();
    std::string error;
    _mesh = NavMeshBuilder::Build(geometry, _settings, error);
    if (_mesh) {
        _crowd = dtAllocCrowd();
        // maxAgents is the number of slots; once they are taken, an agent's Join fails and it
        // waits.
        if (!_crowd || !_crowd->init(_settings.maxAgents, _settings.maxAgentRadius, &_mesh->Detour())) {
            error = "the crowd could not be set up";
            // Clearing _mesh too lets the warning and the return value below cover this failure.
            DropMesh();
        } else {
            // Fewer velocity samples than Detour's default (7 directions x 2 rings, refined 5 times:
            // 75 a step): 5 x 2 refined twice, 22 a step, is plenty for a few dozen enemies on open
            // floors and a third of the crowd's cost.
            dtObstacleAvoidanceParams avoidance = *_crowd->getObstacleAvoidanceParams(0);
            // Each pass tries divisions times rings plus the centre: (5 x 2 + 1) x 2 passes = 22.
            // Set 0 is the one agents select in ApplyParameters.
            avoidance.adaptiveDivs = 5;
            avoidance.adaptiveRings = 2;
            avoidance.adaptiveDepth = 2;
            _crowd->setObstacleAvoidanceParams(0, &avoidance);
        }
    }
    // Counts failed builds too, since the old mesh is gone either way.
    ++_generation;
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    if (!_mesh)
        Log::Warning("navigation mesh of scene '" + gameObject().GetScene().Name() + "' not built: " + error,
                     gameObject().Name(), TypeName());
    // Sent for failed builds as well. Milliseconds keep three decimals: 12.34567 becomes 12.346.
    Trace::Emit("navmesh_built", {{"scene", gameObject().GetScene().Name()},
                                  {"polygons", PolygonCount()},
                                  {"ms", std::round(ms * 1000.0) / 1000.0},
                                  {"boxes", geometry.BoxCount()}});
    return _mesh != nullptr;
}

void NavMeshSurface::UpdateCrowd(float deltaTime) {
    if (_crowd) _crowd->update(deltaTime, nullptr);
}

void NavMeshSurface::ReleaseAgents() {
    for (NavMeshAgent* agent : Navigation::Agents())
        if (agent && agent->Surface() == this) agent->Detach();
}

// The order matters: agents first, as they would otherwise look up their index in a freed crowd;
// then the crowd, which refers to the mesh; the mesh last.
void NavMeshSurface::DropMesh() {
    ReleaseAgents();
    dtFreeCrowd(_crowd);
    _crowd = nullptr;
    _mesh.reset();
}

}  // namespace Engine::Nav

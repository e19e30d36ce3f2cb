// Walks its object over the navigation mesh of its scene's NavMeshSurface, in a Detour crowd: agents
// steer round each other and the mesh's edges, accelerate and brake, and stay on the mesh. After
// each navigation step the agent writes its object's world position and, unless updateRotation is
// off, turns the object about the vertical axis toward its movement at turnSpeed.
//
// A destination off the mesh is replaced by the nearest point on it; one out of reach by the nearest
// point that can be reached. The path is gone once the agent is within stoppingDistance of the end:
// HasPath() turns false, and the agent stands where it is.
//
// Moving the object by other means (a tween, a teleport) is noticed at the next navigation step and
// taken as a warp to the nearest point on the mesh, keeping the destination.
//
// Physics: the agent owns the object's transform. A kinematic Rigidbody on the object follows the
// transform at every physics step, so it pushes dynamic bodies and meets triggers along the path;
// that is the way to give an agent a body. A dynamic body on the object is fought over: the
// simulation moves it in the fixed steps and the agent takes that as a warp, so gravity and pushes
// wander off the path. Make the body kinematic while the agent is enabled, and disable the agent
// before handing the object to the simulation (a ragdoll, a knock-back).
//
// Until the mesh exists (the first frame of a level) the agent waits off the crowd: PathPending()
// is true for a destination already set, and the object does not move.
//
// Scene settings: "speed" (3.5 m/s), "acceleration" (8 m/s²), "turnSpeed" (360 degrees a second),
// "stoppingDistance" (0), "radius" and "height" (the navigation settings' agent size),
// "updateRotation" (true).
#pragma once

#include <optional>

#include "engine/core/Math.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/Component.h"
#include "engine/scene/EnabledList.h"

struct dtCrowdAgent;

namespace Engine::Nav {

class NavMeshSurface;

class NavMeshAgent : public Component {
public:
    ~NavMeshAgent() override;

    void Read(SettingsReader& reader) override;
    void OnEnable() override;
    void OnDisable() override;

    /// Walks to the point of the mesh nearest `target`. False when the agent is disabled or the mesh
    /// has no point near it; a destination set before the mesh exists is kept for it (true).
    bool SetDestination(Vector3 target);

    /// A stopped agent stands still at once and keeps its path; resuming walks on along it.
    bool IsStopped() const { return _isStopped; }
    void SetIsStopped(bool stopped);
    void Stop() { SetIsStopped(true); }
    void Resume() { SetIsStopped(false); }

    /// A destination was set and its path is not yet computed.
    bool PathPending() const;
    /// The agent has a path it is walking or would walk when resumed.
    bool HasPath() const;
    /// Metres along the path to its end; the straight distance while the path is pending; 0 without
    /// a destination.
    float RemainingDistance() const;
    /// World velocity in metres a second (zero off the crowd).
    Vector3 Velocity() const;
    /// Puts the agent at the nearest point of the mesh to `position` and keeps its destination.
    /// False when no point of the mesh is within a few metres (the object is still moved there).
    bool Warp(Vector3 position);
    /// In a crowd on a mesh, standing on a polygon.
    bool IsOnNavMesh() const;

    float Speed() const { return _speed; }
    void SetSpeed(float speed);
    void SetAcceleration(float acceleration);
    void SetTurnSpeed(float degreesPerSecond) { _turnSpeed = degreesPerSecond; }
    void SetStoppingDistance(float distance) { _stoppingDistance = distance; }
    /// The agent's radius: its own when its scene sets one, else the navigation settings' agentRadius.
    float Radius() const;
    float Height() const;
    void SetUpdateRotation(bool update) { _updateRotation = update; }

    /// The surface whose crowd the agent is in, or null.
    NavMeshSurface* Surface() const { return _surface; }

private:
    friend class Navigation;
    friend class NavMeshSurface;
    /// Joins a crowd when one is ready, delivers a pending destination, notices outside moves.
    void BeforeCrowdUpdate();
    /// Ends a path at the stopping distance and moves the object.
    void AfterCrowdUpdate(float deltaTime);
    /// Leaves the crowd (which is going away), keeping the destination for the next one.
    void Detach();

    bool Join();
    void Leave();
    bool Deliver();
    void ApplyParameters();
    const dtCrowdAgent* Agent() const;
    dtCrowdAgent* EditableAgent() const;
    void HaltVelocity();
    float YawStep(float deltaTime) const;

    NavMeshSurface* _surface = nullptr;
    int _index = -1;
    std::optional<Vector3> _destination;
    bool _deliveryPending = false;  // a destination waits to be handed to the crowd
    bool _hasPath = false;
    bool _isStopped = false;
    bool _warnedOffMesh = false;
    bool _finalApproach = false;  // near the end of the path: no velocity sampling
    Vector3 _written{0};          // the position last written to the transform
    float _speed = 3.5f;
    float _acceleration = 8.0f;
    float _turnSpeed = 360.0f;
    float _stoppingDistance = 0.0f;
    std::optional<float> _radius, _height;
    bool _updateRotation = true;
    EnabledList<NavMeshAgent>::Entry _listed;
};

}  // namespace Engine::Nav

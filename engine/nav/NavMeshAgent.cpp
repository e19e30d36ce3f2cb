/*
 * Ties one object to one slot in a Detour crowd. Position, destination and settings enter the
 * crowd through Join, Deliver and ApplyParameters; AfterCrowdUpdate writes the resulting position
 * and heading back to the transform. BeforeCrowdUpdate has to run before the crowd's own update
 * and AfterCrowdUpdate after it. _index and _surface are set and cleared together and mean
 * membership, while _destination can outlast it, so that _deliveryPending can have the path
 * requested again in a new crowd.
 */
#include "engine/nav/NavMeshAgent.h"

#include <DetourCrowd.h>

#include <cmath>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/nav/Navigation.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SettingsReader.h"
#include "engine/scene/Transform.h"

namespace Engine::Nav {

namespace {

// An agent this close to the end of its path has arrived (the crowd brakes toward the end and would
// otherwise creep on for seconds).
constexpr float kArrival = 0.05f;
// A transform this far from where the agent last put it was moved by something else.
constexpr float kMovedElsewhere = 0.01f;
// Slower than this, an agent keeps its heading.
constexpr float kTurnMinSpeed = 0.05f;

float HorizontalDistance(Vector3 a, Vector3 b) {
    return glm::length(Vector2(a.x - b.x, a.z - b.z));
}

Vector3 ToVector(const float* v) {
    return {v[0], v[1], v[2]};
}

// A requested target can pass through these states before its path is there: just asked for,
// waiting for the path queue, waiting for the result.
bool IsPendingState(unsigned char state) {
    return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

void CheckNotNegative(float value, const char* name) {
    if (!(value >= 0) || !std::isfinite(value)) throw std::invalid_argument(name);
}

}  // namespace

NavMeshAgent::~NavMeshAgent() {
    // The crowd keeps a pointer to this agent in userData, so the slot is given up before the
    // memory goes.
    Leave();
    _listed.Remove();
}

void NavMeshAgent::Read(SettingsReader& r) {
    auto readNonNegative = [&](const char* field, float& out) {
        r.Optional(field, out);
        if (!(out >= 0) || !std::isfinite(out)) r.Fail(field, "must be a number of at least 0");
    };
    readNonNegative("speed", _speed);
    readNonNegative("acceleration", _acceleration);
    readNonNegative("turnSpeed", _turnSpeed);
    readNonNegative("stoppingDistance", _stoppingDistance);
    // Zero is refused here, unlike above. An optional that stays empty makes Radius() and Height()
    // fall back to the surface's settings.
    for (auto [field, out] : {std::pair{"radius", &_radius}, std::pair{"height", &_height}}) {
        r.Optional(field, *out);
        if (*out && (!(**out > 0) || !std::isfinite(**out))) r.Fail(field, "must be a number above 0");
    }
    r.Optional("updateRotation", _updateRotation);
}

void NavMeshAgent::OnEnable() {
    _listed.Add(this);
}

void NavMeshAgent::OnDisable() {
    Leave();
    _destination.reset();
    _deliveryPending = false;
    _hasPath = false;
    _listed.Remove();
}

float NavMeshAgent::Radius() const {
    if (_radius) return *_radius;
    // Before joining, _surface is still null, yet Join already needs a radius for its search, so
    // Navigation is asked instead.
    const NavMeshSurface* s = _surface ? _surface : Navigation::SurfaceFor(gameObject());
    return s ? s->Settings().agentRadius : NavigationSettings{}.agentRadius;
}

float NavMeshAgent::Height() const {
    if (_height) return *_height;
    const NavMeshSurface* s = _surface ? _surface : Navigation::SurfaceFor(gameObject());
    return s ? s->Settings().agentHeight : NavigationSettings{}.agentHeight;
}

void NavMeshAgent::SetSpeed(float speed) {
    CheckNotNegative(speed, "speed");
    _speed = speed;
    ApplyParameters();
}

void NavMeshAgent::SetAcceleration(float acceleration) {
    CheckNotNegative(acceleration, "acceleration");
    _acceleration = acceleration;
    ApplyParameters();
}

const dtCrowdAgent* NavMeshAgent::Agent() const {
    return _index >= 0 ? _surface->Crowd()->getAgent(_index) : nullptr;
}

dtCrowdAgent* NavMeshAgent::EditableAgent() const {
    return _index >= 0 ? _surface->Crowd()->getEditableAgent(_index) : nullptr;
}

void NavMeshAgent::ApplyParameters() {
    if (_index < 0) return;
    dtCrowdAgentParams p{};
    p.radius = Radius();
    p.height = Height();
    p.maxAcceleration = _acceleration;
    // Stopping lowers the top speed to 0 instead of dropping the target, so the crowd keeps the
    // path for resuming.
    p.maxSpeed = _isStopped ? 0.0f : _speed;
    // Both ranges scale with the agent: a radius of 0.5 gives 6 m for neighbours and edges and 15
    // m for path shortcuts.
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags =
        DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
    // Avoidance shies from the mesh's edges, so an end on an edge (a destination off the mesh) would
    // be crept up to for seconds; the last stretch goes straight, still kept apart from other agents.
    if (!_finalApproach) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    p.userData = this;
    _surface->Crowd()->updateAgentParameters(_index, &p);
}

bool NavMeshAgent::Join() {
    NavMeshSurface* surface = Navigation::SurfaceFor(gameObject());
    if (!surface || !surface->Crowd()) return false;
    // Four radii but at least 2 m: a radius of 0.4 would give 1.6 and so searches 2 m, one of 0.75
    // searches 3 m.
    const float reach = std::max(2.0f, Radius() * 4.0f);
    Vector3 at;
    if (!surface->Mesh()->FindNearest(transform().Position(), Vector3(reach, std::max(2.0f, Height()), reach),
                                      at)) {
        // BeforeCrowdUpdate tries to join again at each step, so one flag, shared by both
        // warnings, lets a single message through until a join succeeds.
        if (!_warnedOffMesh)
            Log::Warning("agent is not near the navigation mesh; it waits where it is", gameObject().Name(),
                         TypeName());
        _warnedOffMesh = true;
        return false;
    }
    dtCrowdAgentParams p{};
    p.radius = Radius();
    p.height = Height();
    int index = surface->Crowd()->addAgent(&at.x, &p);
    if (index < 0) {
        if (!_warnedOffMesh)
            Log::Warning("the navigation crowd is full (raise maxAgents); the agent waits",
                         gameObject().Name(), TypeName());
        _warnedOffMesh = true;
        return false;
    }
    _warnedOffMesh = false;
    _surface = surface;
    _index = index;
    ApplyParameters();
    transform().SetPosition(at);
    // Remembering the snapped position keeps BeforeCrowdUpdate from taking this move for an
    // outside one.
    _written = at;
    return true;
}

void NavMeshAgent::Leave() {
    if (_index >= 0 && _surface && _surface->Crowd()) _surface->Crowd()->removeAgent(_index);
    _index = -1;
    _surface = nullptr;
}

// Removes nothing from the crowd, which is about to be freed with its slots. An agent on its way
// becomes a pending one and is planned again from _destination in the next crowd; one that had
// arrived stays put.
void NavMeshAgent::Detach() {
    _index = -1;
    _surface = nullptr;
    _deliveryPending = _deliveryPending || _hasPath;
    _hasPath = false;
}

// Needs a slot in a crowd, since _surface is null without one. The pending flag is cleared before
// the attempt, so a failed delivery is not repeated at each step.
bool NavMeshAgent::Deliver() {
    _deliveryPending = false;
    Vector3 end;
    PolyRef poly = 0;
    if (!_destination || !_surface->Mesh()->ClosestPoint(*_destination, end, &poly)) {
        _hasPath = false;
        return false;
    }
    _hasPath = _surface->Crowd()->requestMoveTarget(_index, poly, &end.x);
    return _hasPath;
}

bool NavMeshAgent::SetDestination(Vector3 target) {
    if (!IsActiveAndEnabled()) return false;
    _destination = target;
    if (_index < 0 && !Join()) {
        // Stays pending even when this call returns false, so BeforeCrowdUpdate delivers the
        // destination as soon as a join succeeds.
        _deliveryPending = true;
        // Before the mesh exists the destination waits for it; off a built mesh it cannot be walked to.
        NavMeshSurface* surface = Navigation::SurfaceFor(gameObject());
        return !surface || !surface->Crowd();
    }
    return Deliver();
}

void NavMeshAgent::SetIsStopped(bool stopped) {
    _isStopped = stopped;
    ApplyParameters();
    if (stopped) HaltVelocity();
}

// Clears the actual, the avoidance-adjusted and the desired velocity. With only the top speed at 0
// the agent would brake at its acceleration: from 3.5 m/s at 8 m/s² that takes about 0.44 s.
void NavMeshAgent::HaltVelocity() {
    if (dtCrowdAgent* a = EditableAgent()) {
        for (int i = 0; i < 3; ++i) a->vel[i] = a->nvel[i] = a->dvel[i] = 0;
        a->desiredSpeed = 0;
    }
}

bool NavMeshAgent::PathPending() const {
    if (!IsActiveAndEnabled()) return false;
    if (_deliveryPending) return true;
    const dtCrowdAgent* a = Agent();
    return a && _hasPath && IsPendingState(a->targetState);
}

bool NavMeshAgent::HasPath() const {
    const dtCrowdAgent* a = Agent();
    return a && _hasPath && a->targetState != DT_CROWDAGENT_TARGET_FAILED &&
           a->targetState != DT_CROWDAGENT_TARGET_NONE;
}

float NavMeshAgent::RemainingDistance() const {
    if (!_destination) return 0;
    const dtCrowdAgent* a = Agent();
    if (!a || PathPending()) return glm::distance(transform().Position(), *_destination);
    if (!HasPath()) return 0;
    // Adds up the legs from the agent through the known corners. From (0, 0, 0) by (3, 0, 0) to
    // (3, 0, 4) that is 3 + 4 = 7; if the last corner is not the end and the target is (3, 0, 10),
    // 6 more make 13.
    Vector3 from = ToVector(a->npos);
    float total = 0;
    bool reachesEnd = false;
    for (int i = 0; i < a->ncorners; ++i) {
        Vector3 corner = ToVector(&a->cornerVerts[i * 3]);
        total += glm::distance(from, corner);
        from = corner;
        reachesEnd = (a->cornerFlags[i] & DT_STRAIGHTPATH_END) != 0;
    }
    // The corners list the next few turns only; the rest of the way is counted straight.
    if (!reachesEnd) total += glm::distance(from, ToVector(a->corridor.getTarget()));
    return total;
}

Vector3 NavMeshAgent::Velocity() const {
    const dtCrowdAgent* a = Agent();
    return a ? ToVector(a->vel) : Vector3(0);
}

bool NavMeshAgent::Warp(Vector3 position) {
    transform().SetPosition(position);
    _written = position;
    if (!IsActiveAndEnabled()) return false;
    // Taken before _hasPath is cleared: an agent that was on its way gets its destination
    // delivered again, one that had arrived does not.
    bool walking = _deliveryPending || _hasPath;
    Leave();
    _hasPath = false;
    if (!Join()) {
        _deliveryPending = walking;
        return false;
    }
    if (walking) Deliver();
    return true;
}

bool NavMeshAgent::IsOnNavMesh() const {
    const dtCrowdAgent* a = Agent();
    return a && a->state == DT_CROWDAGENT_STATE_WALKING;
}

void NavMeshAgent::BeforeCrowdUpdate() {
    if (_index < 0) {
        if (!Join()) return;
    } else if (HorizontalDistance(transform().Position(), _written) > kMovedElsewhere ||
               std::abs(transform().Position().y - _written.y) > kMovedElsewhere) {
        Warp(transform().Position());
    }
    // A warp just above may have failed to rejoin, hence the second look at _index.
    if (_deliveryPending && _index >= 0) Deliver();
}

float NavMeshAgent::YawStep(float deltaTime) const {
    Vector3 v = Velocity();
    if (glm::length(Vector2(v.x, v.z)) < kTurnMinSpeed) return 0;
    Vector3 f = transform().Forward();
    float current = std::atan2(f.x, f.z) * Math::Rad2Deg;
    float wanted = std::atan2(v.x, v.z) * Math::Rad2Deg;
    float delta = Math::DeltaAngle(current, wanted);
    // At 360 degrees a second, a step of 0.02 s turns at most 7.2 degrees: a difference of 90
    // gives 7.2, one of 5 gives 5.
    float step = _turnSpeed * deltaTime;
    return std::clamp(delta, -step, step);
}

void NavMeshAgent::AfterCrowdUpdate(float deltaTime) {
    const dtCrowdAgent* a = Agent();
    if (!a) return;
    if (_hasPath && a->targetState == DT_CROWDAGENT_TARGET_FAILED) _hasPath = false;
    float remaining = _hasPath ? RemainingDistance() : 0.0f;
    // While a path is being computed, the remaining distance is the straight one, which can be
    // short though the way is long, so arrival needs a valid target. With a stoppingDistance of 0
    // the limit is 0.05 m.
    if (_hasPath && a->targetState == DT_CROWDAGENT_TARGET_VALID &&
        remaining <= std::max(_stoppingDistance, kArrival)) {
        _surface->Crowd()->resetMoveTarget(_index);
        HaltVelocity();
        _hasPath = false;
    }
    // Two radii, so 1 m for a radius of 0.5. Arriving clears _hasPath, which turns avoidance back
    // on.
    bool finalApproach = _hasPath && remaining < Radius() * 2.0f;
    if (finalApproach != _finalApproach) {
        _finalApproach = finalApproach;
        ApplyParameters();
    }
    Vector3 at = ToVector(a->npos);
    if (at != _written) {
        transform().SetPosition(at);
        _written = at;
    }
    if (_updateRotation && deltaTime > 0) {
        float yaw = YawStep(deltaTime);
        if (yaw != 0) {
            Vector3 f = transform().Forward();
            float current = std::atan2(f.x, f.z) * Math::Rad2Deg;
            // Built from the yaw alone, so pitch and roll are dropped whenever the agent turns.
            transform().SetRotation(Math::Euler(0, current + yaw, 0));
        }
    }
}

}  // namespace Engine::Nav

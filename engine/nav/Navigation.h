// The navigation step of the frame: builds the navigation meshes that were asked for, places new
// agents and hands them their destinations, moves every crowd by the frame's game time and writes
// the agents' positions and headings to their objects. Runtime::Frame runs it after Update, the
// container tickables, routines and scheduler streams (so destinations set in Update are walked the
// same frame) and before tweens and LateUpdate (so followers see where agents are now).
#pragma once

#include <vector>

#include "engine/scene/EnabledList.h"

namespace Engine {
class GameObject;
}

namespace Engine::Nav {

class NavMeshAgent;
class NavMeshSurface;

class Navigation {
public:
    /// One frame of `deltaTime` seconds of game time (nothing moves at 0). Allocates nothing once
    /// agents and meshes are in place.
    static void Update(float deltaTime);

    /// The enabled surfaces, in the order they were enabled.
    static const std::vector<NavMeshSurface*>& Surfaces() { return EnabledList<NavMeshSurface>::All(); }
    /// The enabled agents.
    static const std::vector<NavMeshAgent*>& Agents() { return EnabledList<NavMeshAgent>::All(); }
    /// The surface an object's agent walks on: the enabled one of the object's scene, else the one
    /// enabled last; null when there is none.
    static NavMeshSurface* SurfaceFor(const GameObject& object);
};

}  // namespace Engine::Nav

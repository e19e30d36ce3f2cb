#include "engine/nav/Navigation.h"

#include <algorithm>
#include <cmath>

#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/scene/GameObject.h"

namespace Engine::Nav {

namespace {
// Longer frames are walked in steps of at most this much, so steering stays stable after a stall.
constexpr float kMaxStep = 0.05f;
constexpr int kMaxSteps = 8;
}  // namespace

std::vector<NavMeshSurface*>& Navigation::SurfaceList() {
    static std::vector<NavMeshSurface*> surfaces;
    return surfaces;
}

std::vector<NavMeshAgent*>& Navigation::AgentList() {
    static std::vector<NavMeshAgent*> agents;
    return agents;
}

void Navigation::Add(NavMeshSurface* surface) {
    auto& list = SurfaceList();
    if (std::find(list.begin(), list.end(), surface) == list.end()) list.push_back(surface);
}

void Navigation::Remove(NavMeshSurface* surface) {
    std::erase(SurfaceList(), surface);
}

void Navigation::Add(NavMeshAgent* agent) {
    auto& list = AgentList();
    if (std::find(list.begin(), list.end(), agent) == list.end()) list.push_back(agent);
}

void Navigation::Remove(NavMeshAgent* agent) {
    std::erase(AgentList(), agent);
}

NavMeshSurface* Navigation::SurfaceFor(const GameObject& object) {
    const auto& list = SurfaceList();
    for (NavMeshSurface* s : list)
        if (&s->gameObject().GetScene() == &object.GetScene()) return s;
    return list.empty() ? nullptr : list.back();
}

void Navigation::Update(float deltaTime) {
    for (NavMeshSurface* s : SurfaceList())
        if (s->BuildRequested()) s->BuildNavMesh();
    for (NavMeshAgent* a : AgentList()) a->BeforeCrowdUpdate();
    if (deltaTime > 0) {
        // Bounded before the conversion: a huge frame walks in kMaxSteps steps, never overflows.
        int steps =
            static_cast<int>(std::ceil(std::min(deltaTime / kMaxStep, static_cast<float>(kMaxSteps))));
        float step = deltaTime / static_cast<float>(steps);
        for (NavMeshSurface* s : SurfaceList())
            for (int i = 0; i < steps; ++i) s->UpdateCrowd(step);
    }
    for (NavMeshAgent* a : AgentList()) a->AfterCrowdUpdate(deltaTime);
}

}  // namespace Engine::Nav

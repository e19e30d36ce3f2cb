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

NavMeshSurface* Navigation::SurfaceFor(const GameObject& object) {
    const auto& list = Surfaces();
    for (NavMeshSurface* s : list)
        if (s && &s->gameObject().GetScene() == &object.GetScene()) return s;
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (*it) return *it;
    return nullptr;
}

void Navigation::Update(float deltaTime) {
    EnabledList<NavMeshSurface>::Walk([](NavMeshSurface& s) {
        if (s.BuildRequested()) s.BuildNavMesh();
    });
    EnabledList<NavMeshAgent>::Walk([](NavMeshAgent& a) { a.BeforeCrowdUpdate(); });
    if (deltaTime > 0) {
        // Bounded before the conversion: a huge frame walks in kMaxSteps steps, never overflows.
        int steps =
            static_cast<int>(std::ceil(std::min(deltaTime / kMaxStep, static_cast<float>(kMaxSteps))));
        float step = deltaTime / static_cast<float>(steps);
        EnabledList<NavMeshSurface>::Walk([&](NavMeshSurface& s) {
            for (int i = 0; i < steps; ++i) s.UpdateCrowd(step);
        });
    }
    EnabledList<NavMeshAgent>::Walk([deltaTime](NavMeshAgent& a) { a.AfterCrowdUpdate(deltaTime); });
}

}  // namespace Engine::Nav

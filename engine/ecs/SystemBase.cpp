/*
 * Drives a system's hooks from the world's calls and keeps _running in step with them. Tick
 * starts, updates or stops the system, and RunOnDestroy stops it before the final hook. Each hook
 * runs through Guarded, which logs an exception instead of passing it on.
 */
#include "engine/ecs/SystemBase.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/ecs/EntityManager.h"
#include "engine/ecs/World.h"

namespace Engine::Ecs {

SystemBase::~SystemBase() = default;

EntityManager& SystemBase::Entities() const {
    return _world->Entities();
}

void SystemBase::RequireForUpdate(EntityQuery query) {
    _required.push_back(query);
}

EntityQuery SystemBase::SingletonQueryFor(ComponentTypeId type) const {
    QueryDesc desc;
    desc.All.Set(type);
    return Entities().CreateQuery(desc);
}

EntityQuery SystemBase::GetEntityQuery(const QueryDesc& desc) const {
    return Entities().CreateQuery(desc);
}

double SystemBase::ElapsedTime() const {
    return _world->ElapsedTime();
}
float SystemBase::DeltaTime() const {
    return _world->DeltaTime();
}

bool SystemBase::RequirementsHold() const {
    // With no required queries the loop is skipped and the system may run.
    for (const EntityQuery& q : _required)
        if (q.IsEmpty()) return false;
    return true;
}

template <typename F>
void SystemBase::Guarded(const char* hook, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Error(std::string(hook) + ": " + e.what(), _world->Name(), _name);
    } catch (...) {
        Log::Error(std::string(hook) + ": unknown exception", _world->Name(), _name);
    }
}

void SystemBase::Tick() {
    if (!Enabled || !RequirementsHold()) {
        Stop();
        return;
    }
    if (!_running) {
        // Set before the hook, so an OnStartRunning that throws is not retried next tick and
        // OnUpdate still follows.
        _running = true;
        Guarded("OnStartRunning", [&] { OnStartRunning(); });
    }
    Guarded("OnUpdate", [&] { OnUpdate(); });
}

void SystemBase::Stop() {
    // Tick calls this on every idle update; the check makes OnStopRunning fire once per run.
    if (!_running) return;
    _running = false;
    Guarded("OnStopRunning", [&] { OnStopRunning(); });
}

}  // namespace Engine::Ecs

namespace Engine::Ecs {

void SystemBase::RunOnCreate() {
    Guarded("OnCreate", [&] { OnCreate(); });
}

void SystemBase::RunOnDestroy() {
    Stop();
    Guarded("OnDestroy", [&] { OnDestroy(); });
}

}  // namespace Engine::Ecs

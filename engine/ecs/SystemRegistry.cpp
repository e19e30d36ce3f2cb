/*
 * Keeps one list of named system factories, sorted by name, and runs them against a world, so
 * creation order follows the names rather than the order of registration.
 */
#include "engine/ecs/SystemRegistry.h"

#include <algorithm>

namespace Engine::Ecs {

SystemRegistry& SystemRegistry::Instance() {
    static SystemRegistry registry;
    return registry;
}

void SystemRegistry::Register(const std::string& name, Factory factory) {
    auto at = std::lower_bound(_factories.begin(), _factories.end(), name,
                               [](const auto& entry, const std::string& n) { return entry.first < n; });
    // The first factory registered under a name stays; a later one is dropped.
    if (at != _factories.end() && at->first == name) return;
    _factories.insert(at, {name, std::move(factory)});
}

void SystemRegistry::CreateAll(World& world) const {
    for (const auto& [name, factory] : _factories) factory(world);
}

std::vector<std::string> SystemRegistry::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, factory] : _factories) names.push_back(name);
    return names;
}

}  // namespace Engine::Ecs

// Systems that the default world makes at start-up. A system type registers itself once in its
// .cpp file:  ENGINE_REGISTER_SYSTEM(Brimvale::ECS::LiftSystem);
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ecs/World.h"

namespace Engine::Ecs {

class SystemRegistry {
public:
    using Factory = std::function<void(World&)>;
    static SystemRegistry& Instance();

    void Register(const std::string& name, Factory factory);
    /// Runs every factory against `world`, in name order (stable from build to build).
    void CreateAll(World& world) const;
    std::vector<std::string> Names() const;

private:
    std::vector<std::pair<std::string, Factory>> _factories;
};

template <typename T>
struct SystemRegistration {
    explicit SystemRegistration(const char* name) {
        SystemRegistry::Instance().Register(name, [](World& w) { w.GetOrCreateSystem<T>(); });
    }
};

}  // namespace Engine::Ecs

#define ENGINE_REGISTER_SYSTEM_CAT2(a, b) a##b
#define ENGINE_REGISTER_SYSTEM_CAT(a, b) ENGINE_REGISTER_SYSTEM_CAT2(a, b)
/// Registers a system type for the default world.
#define ENGINE_REGISTER_SYSTEM(Type)                                                                       \
    static const ::Engine::Ecs::SystemRegistration<Type> ENGINE_REGISTER_SYSTEM_CAT(s_systemRegistration_, \
                                                                                    __LINE__)(#Type)

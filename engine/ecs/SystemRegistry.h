// Systems that the default world makes at start-up. Every system type is added once, under its fully
// qualified name, in Engine::RegisterEngineTypes or Brimvale::RegisterGameTypes:
//   systems.Add<Brimvale::ECS::LiftSystem>();
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/TypeName.h"
#include "engine/ecs/World.h"

namespace Engine::Ecs {

class SystemRegistry {
public:
    using Factory = std::function<void(World&)>;
    static SystemRegistry& Instance();

    void Register(const std::string& name, Factory factory);
    /// Adds a system type under its fully qualified type name.
    template <typename T>
    void Add() {
        Register(TypeName<T>(), [](World& w) { w.GetOrCreateSystem<T>(); });
    }
    /// Runs every factory against `world`, in name order (stable from build to build).
    void CreateAll(World& world) const;
    std::vector<std::string> Names() const;

private:
    std::vector<std::pair<std::string, Factory>> _factories;
};

}  // namespace Engine::Ecs

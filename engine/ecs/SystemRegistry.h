// Systems that the default world makes at start-up. Every system type is added once, by name, in
// Engine::RegisterEngineTypes or Brimvale::RegisterGameTypes:
//   systems.Add<Brimvale::ECS::LiftSystem>("Brimvale::ECS::LiftSystem");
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
    template <typename T>
    void Add(const std::string& name) {
        Register(name, [](World& w) { w.GetOrCreateSystem<T>(); });
    }
    /// Runs every factory against `world`, in name order (stable from build to build).
    void CreateAll(World& world) const;
    std::vector<std::string> Names() const;

private:
    std::vector<std::pair<std::string, Factory>> _factories;
};

}  // namespace Engine::Ecs

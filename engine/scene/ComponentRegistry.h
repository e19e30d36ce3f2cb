// Creates components from their type names in scene data. Every type is added once, under its fully
// qualified name (the one scene files write), in Engine::RegisterEngineTypes or
// Brimvale::RegisterGameTypes before any scene loads:
//   components.Add<Brimvale::Level::PlatformView>();
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/TypeName.h"
#include "engine/scene/Component.h"

namespace Engine {

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    static ComponentRegistry& Instance();

    void Register(const std::string& name, std::type_index type, Factory factory);
    /// Adds a default-constructed component type under its fully qualified type name.
    template <typename T>
    void Add() {
        Register(TypeName<T>(), typeid(T), [] { return std::make_unique<T>(); });
    }
    /// Null when the name is unknown.
    std::unique_ptr<Component> Create(const std::string& name) const;
    bool Has(const std::string& name) const;
    /// The registered name of a type, or empty.
    const std::string& NameOf(std::type_index type) const;
    std::vector<std::string> Names() const;

private:
    std::map<std::string, Factory> _factories;
    std::map<std::type_index, std::string> _names;
};

}  // namespace Engine

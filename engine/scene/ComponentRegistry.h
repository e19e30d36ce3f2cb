// Creates components from their type names in scene data. A component type registers itself once in
// its .cpp file:  ENGINE_REGISTER_COMPONENT(Brimvale::Level::PlatformView);
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/scene/Component.h"

namespace Engine {

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;
    static ComponentRegistry& Instance();

    void Register(const std::string& name, std::type_index type, Factory factory);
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

template <typename T>
struct ComponentRegistration {
    explicit ComponentRegistration(const char* name) {
        ComponentRegistry::Instance().Register(name, typeid(T), [] { return std::make_unique<T>(); });
    }
};

}  // namespace Engine

#define ENGINE_REGISTER_COMPONENT_CAT2(a, b) a##b
#define ENGINE_REGISTER_COMPONENT_CAT(a, b) ENGINE_REGISTER_COMPONENT_CAT2(a, b)
/// Registers a component type under its fully qualified name as written.
#define ENGINE_REGISTER_COMPONENT(Type)                                                           \
    static const ::Engine::ComponentRegistration<Type> ENGINE_REGISTER_COMPONENT_CAT(s_registration_, \
                                                                                     __LINE__)(#Type)

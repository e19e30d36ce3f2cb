/*
 * Keeps two maps, from name to factory and from C++ type to name, both filled by Register.
 */
#include "engine/scene/ComponentRegistry.h"

namespace Engine {

ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry registry;
    return registry;
}

void ComponentRegistry::Register(const std::string& name, std::type_index type, Factory factory) {
    // Registering a name again replaces its factory. A type registered under two names can be
    // created by either, but NameOf reports the later one.
    _factories[name] = std::move(factory);
    _names[type] = name;
}

std::unique_ptr<Component> ComponentRegistry::Create(const std::string& name) const {
    auto it = _factories.find(name);
    return it == _factories.end() ? nullptr : it->second();
}

bool ComponentRegistry::Has(const std::string& name) const {
    return _factories.count(name) != 0;
}

const std::string& ComponentRegistry::NameOf(std::type_index type) const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string empty;
    auto it = _names.find(type);
    return it == _names.end() ? empty : it->second;
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> out;
    // Names come out sorted, in map order.
    for (auto& [name, f] : _factories) out.push_back(name);
    return out;
}

}  // namespace Engine

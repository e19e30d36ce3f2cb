/*
 * Keeps the process-wide table of component types, in which a type's id is its position. Entries
 * are appended and never removed, so ids and references to infos stay valid as more types
 * register.
 */
#include "engine/ecs/detail/ComponentType.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

namespace Engine::Ecs {
namespace {
// Heap-held infos keep their addresses while the table grows.
std::vector<std::unique_ptr<ComponentTypeInfo>>& Table() {
    static std::vector<std::unique_ptr<ComponentTypeInfo>> table;
    return table;
}
}  // namespace

ComponentTypeId RegisterComponentType(ComponentTypeInfo info) {
    auto& table = Table();
    if (table.size() >= kMaxComponentTypes)
        throw std::logic_error("too many component types (at most " + std::to_string(kMaxComponentTypes) +
                               "); cannot register " + info.Name);
    table.push_back(std::make_unique<ComponentTypeInfo>(std::move(info)));
    return static_cast<ComponentTypeId>(table.size() - 1);
}

const ComponentTypeInfo& GetComponentTypeInfo(ComponentTypeId id) {
    return *Table().at(id);
}

std::string DemangledTypeName(const char* mangled) {
    int status = 0;
    // __cxa_demangle returns malloc'ed memory, so std::free must release it. If demangling fails,
    // the caller gets the mangled name back.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}

}  // namespace Engine::Ecs

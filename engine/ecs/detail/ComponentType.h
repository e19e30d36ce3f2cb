// Runtime identity and layout of component types. A component is a plain struct: default
// constructible and copyable. Empty structs are tags (they cost no storage). A component that holds
// Entity handles lists them through a member
//
//     template <typename F> void VisitEntities(F&& visit) { visit(Head); visit(Torso); }
//
// so that copying a template and playing back a command buffer can rewrite those handles.
// Type ids are handed out on first use, up to kMaxComponentTypes per process.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "engine/ecs/Entity.h"

namespace Engine::Ecs {

inline constexpr int kMaxComponentTypes = 256;
using ComponentTypeId = uint16_t;

/// Rewrites one entity handle (template copies map template entities to their copies).
class EntityRemap {
public:
    virtual Entity Map(Entity e) const = 0;

protected:
    ~EntityRemap() = default;
};

struct ComponentTypeInfo {
    std::string Name;
    size_t Size = 0;  // 0 for tags
    size_t Align = 1;
    bool Trivial = true;  // relocated and copied with memcpy
    bool HasEntityRefs = false;
    void (*DefaultConstruct)(void* at) = nullptr;
    void (*CopyConstruct)(void* at, const void* from) = nullptr;
    void (*MoveConstruct)(void* at, void* from) = nullptr;
    void (*Destroy)(void* at) = nullptr;
    void (*Remap)(void* component, const EntityRemap& remap) = nullptr;
};

template <typename T>
concept HasEntityFields = requires(T& t) {
    t.VisitEntities([](Entity&) {});
};

/// Assigns the next id. Throws std::logic_error when kMaxComponentTypes are in use.
ComponentTypeId RegisterComponentType(ComponentTypeInfo info);
const ComponentTypeInfo& GetComponentTypeInfo(ComponentTypeId id);
/// Readable C++ type name ("Engine::Ecs::Translation").
std::string DemangledTypeName(const char* mangled);

namespace Detail {
template <typename T>
ComponentTypeInfo MakeComponentTypeInfo() {
    static_assert(std::is_same_v<T, std::remove_cvref_t<T>>, "component types are plain, unqualified types");
    static_assert(std::is_default_constructible_v<T> && std::is_copy_constructible_v<T>,
                  "components must be default constructible and copyable");
    ComponentTypeInfo info;
    info.Name = DemangledTypeName(typeid(T).name());
    if constexpr (!std::is_empty_v<T>) {
        info.Size = sizeof(T);
        info.Align = alignof(T);
        info.Trivial = std::is_trivially_copyable_v<T>;
        info.DefaultConstruct = [](void* at) { new (at) T(); };
        info.CopyConstruct = [](void* at, const void* from) { new (at) T(*static_cast<const T*>(from)); };
        info.MoveConstruct = [](void* at, void* from) { new (at) T(std::move(*static_cast<T*>(from))); };
        info.Destroy = [](void* at) { static_cast<T*>(at)->~T(); };
        if constexpr (HasEntityFields<T>) {
            info.HasEntityRefs = true;
            info.Remap = [](void* c, const EntityRemap& remap) {
                static_cast<T*>(c)->VisitEntities([&](Entity& e) { e = remap.Map(e); });
            };
        }
    }
    return info;
}
}  // namespace Detail

/// The id of component type T (registered on first use).
template <typename T>
ComponentTypeId TypeId() {
    static const ComponentTypeId id =
        RegisterComponentType(Detail::MakeComponentTypeInfo<std::remove_const_t<T>>());
    return id;
}

template <typename T>
inline constexpr bool IsTag = std::is_empty_v<T>;

}  // namespace Engine::Ecs

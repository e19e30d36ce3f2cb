// A handle to an entity of an entity world: an index into the world's entity table plus the
// generation the slot had when the entity was made. Destroying an entity bumps its slot's
// generation, so every copy of the old handle reads as "not alive" from then on, even after the
// slot is reused. Components refer to other entities through this plain value type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace Engine::Ecs {

struct Entity {
    uint32_t Index = 0;
    /// 0 for the null handle and for entities a command buffer has not created yet.
    uint32_t Generation = 0;

    static constexpr Entity Null() { return {}; }
    constexpr bool IsNull() const { return Index == 0 && Generation == 0; }
    /// A placeholder made by an EntityCommandBuffer; it becomes a real entity at playback.
    constexpr bool IsDeferred() const { return Generation == 0 && Index != 0; }

    constexpr bool operator==(const Entity&) const = default;
    constexpr auto operator<=>(const Entity&) const = default;
};

/// "Entity(12:3)"; "Entity(null)".
std::string ToString(Entity e);

}  // namespace Engine::Ecs

template <>
struct std::hash<Engine::Ecs::Entity> {
    size_t operator()(const Engine::Ecs::Entity& e) const noexcept {
        return std::hash<uint64_t>()((uint64_t(e.Generation) << 32) | e.Index);
    }
};

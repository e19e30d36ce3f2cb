// Records structural changes to play back later, at a point the caller chooses (typically right
// after iterating a query, where changes are refused). Entities created by the buffer are
// placeholders until playback; they may be used in later commands of the same buffer, and
// placeholders stored inside recorded component values are rewritten too.
// Recording costs one small record (plus a copy of the component value); playback applies the
// commands in order and empties the buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/ecs/Entity.h"
#include "engine/ecs/detail/ComponentType.h"

namespace Engine::Ecs {

class EntityManager;

class EntityCommandBuffer {
public:
    EntityCommandBuffer();
    ~EntityCommandBuffer();
    EntityCommandBuffer(const EntityCommandBuffer&) = delete;
    EntityCommandBuffer& operator=(const EntityCommandBuffer&) = delete;

    /// A placeholder for an entity created at playback.
    Entity CreateEntity();
    /// A placeholder for a copy of `original` made at playback (EntityManager::Instantiate).
    Entity Instantiate(Entity original);
    /// Destroys at playback; an entity that is gone by then is skipped.
    void DestroyEntity(Entity e) { _commands.push_back({Op::Destroy, 0, kNoPayload, e}); }
    template <typename T>
    void AddComponent(Entity e, const T& value = T{}) {
        Record(Op::Add, e, TypeId<T>(), &value);
    }
    template <typename T>
    void SetComponent(Entity e, const T& value) {
        Record(Op::Set, e, TypeId<T>(), &value);
    }
    template <typename T>
    void RemoveComponent(Entity e) {
        Record(Op::Remove, e, TypeId<T>(), nullptr);
    }

    /// Applies the commands in recording order and empties the buffer. Commands aimed at an
    /// entity that no longer exists are skipped with a warning (destruction: silently).
    void Playback(EntityManager& entities);
    /// Drops the recorded commands.
    void Clear();
    bool IsEmpty() const { return _commands.empty(); }
    size_t CommandCount() const { return _commands.size(); }

private:
    enum class Op : uint8_t { Create, Instantiate, Destroy, Add, Set, Remove };
    struct Command {
        Op op;
        ComponentTypeId type;
        uint32_t payload;  // index into _payloads, or kNoPayload
        Entity entity;
    };
    static constexpr uint32_t kNoPayload = 0xFFFFFFFFu;

    void Record(Op op, Entity e, ComponentTypeId type, const void* value);
    void* AllocatePayload(size_t size, size_t align);
    void DestroyPayloads();

    std::vector<Command> _commands;
    std::vector<void*> _payloads;  // constructed component values, in recording order
    std::vector<ComponentTypeId> _payloadTypes;
    // Payload memory comes from blocks that never move, so non-trivial values stay in place.
    struct Block {
        std::unique_ptr<std::byte[]> data;
        size_t size = 0, used = 0;
    };
    std::vector<Block> _blocks;
    uint32_t _placeholders = 0;
    std::vector<Entity> _made;  // playback's placeholder -> entity table, kept for the next one
};

}  // namespace Engine::Ecs

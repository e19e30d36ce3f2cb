/*
 * Records entity changes now and applies them later, in recording order, to an EntityManager.
 * Recording hands out placeholder entities and copies component values into raw memory blocks; a
 * command refers to its value by payload index. Playback makes the real entities, swaps
 * placeholders for them in targets and values, and ends with Clear, so each recording is applied
 * once. The payload list and its type list grow together and share indices.
 */
#include "engine/ecs/EntityCommandBuffer.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/ecs/EntityManager.h"

namespace Engine::Ecs {
namespace {
/// Placeholder k (1-based) -> the entity made for it at playback.
class PlaceholderRemap final : public EntityRemap {
public:
    explicit PlaceholderRemap(const std::vector<Entity>& made) : _made(made) {}
    Entity Map(Entity e) const override {
        if (!e.IsDeferred()) return e;
        // Placeholder 1 maps to element 0. One whose command has not run yet, or was skipped,
        // still maps to null.
        return e.Index <= _made.size() ? _made[e.Index - 1] : Entity::Null();
    }

private:
    const std::vector<Entity>& _made;
};

constexpr size_t kBlockSize = 16 * 1024;
}  // namespace

EntityCommandBuffer::EntityCommandBuffer() = default;
EntityCommandBuffer::~EntityCommandBuffer() {
    DestroyPayloads();
}

Entity EntityCommandBuffer::CreateEntity() {
    // The increment comes first, so numbering starts at 1: index 0 with generation 0 would be the
    // null handle.
    Entity placeholder{++_placeholders, 0};
    _commands.push_back({Op::Create, 0, kNoPayload, placeholder});
    return placeholder;
}

Entity EntityCommandBuffer::Instantiate(Entity original) {
    Entity placeholder{++_placeholders, 0};
    // The original travels in the payload slot; the placeholder is the command's entity.
    _commands.push_back({Op::Instantiate, 0, static_cast<uint32_t>(_payloads.size()), placeholder});
    auto* at = static_cast<Entity*>(AllocatePayload(sizeof(Entity), alignof(Entity)));
    *at = original;
    _payloads.push_back(at);
    // kNoType marks a plain Entity rather than a component, so DestroyPayloads passes over it.
    _payloadTypes.push_back(Archetype::kNoType);
    return placeholder;
}

void* EntityCommandBuffer::AllocatePayload(size_t size, size_t align) {
    if (size == 0) size = 1;
    for (;;) {
        if (!_blocks.empty()) {
            Block& b = _blocks.back();
            auto base = reinterpret_cast<uintptr_t>(b.data.get());
            // Rounds the address up, not the offset, since the block's own start may be less
            // aligned than the value needs. With base 4096, used 5 and align 8, 4101 becomes 4104,
            // which gives offset 8.
            size_t offset = ((base + b.used + align - 1) & ~(uintptr_t(align) - 1)) - base;
            if (offset + size <= b.size) {
                b.used = offset + size;
                return b.data.get() + offset;
            }
        }
        Block block;
        // The extra align bytes cover the worst padding, so the next pass of the loop is sure to
        // fit, even for a value larger than kBlockSize.
        block.size = std::max(kBlockSize, size + align);
        block.data = std::make_unique<std::byte[]>(block.size);
        _blocks.push_back(std::move(block));
    }
}

void EntityCommandBuffer::Record(Op op, Entity e, ComponentTypeId type, const void* value) {
    const ComponentTypeInfo& info = GetComponentTypeInfo(type);
    uint32_t payload = kNoPayload;
    // A tag type or a null value takes no payload; Playback then passes null for it.
    if (value && info.Size > 0) {
        void* at = AllocatePayload(info.Size, info.Align);
        info.CopyConstruct(at, value);
        payload = static_cast<uint32_t>(_payloads.size());
        _payloads.push_back(at);
        _payloadTypes.push_back(type);
    }
    _commands.push_back({op, type, payload, e});
}

void EntityCommandBuffer::Playback(EntityManager& entities) {
    // Refuse before applying anything, so a refused playback can simply be retried later.
    if (entities.IsIterating())
        throw std::logic_error("EntityCommandBuffer::Playback while a query is being iterated");
    std::vector<Entity>& made = _made;
    made.assign(_placeholders, Entity::Null());
    PlaceholderRemap remap(made);
    for (const Command& c : _commands) {
        Entity target = c.entity.IsDeferred() ? remap.Map(c.entity) : c.entity;
        void* value = c.payload == kNoPayload ? nullptr : _payloads[c.payload];
        switch (c.op) {
            case Op::Create:
                made[c.entity.Index - 1] = entities.CreateEntity();
                break;
            case Op::Instantiate: {
                // The original may itself be a placeholder from an earlier command of this buffer.
                Entity original = remap.Map(*static_cast<Entity*>(value));
                if (entities.Exists(original))
                    made[c.entity.Index - 1] = entities.Instantiate(original);
                else
                    Log::Warning("EntityCommandBuffer: Instantiate of " + ToString(original) +
                                 " skipped; it does not exist");
                break;
            }
            case Op::Destroy:
                entities.DestroyEntity(target);
                break;
            case Op::Add:
            case Op::Set:
            case Op::Remove: {
                const ComponentTypeInfo& info = GetComponentTypeInfo(c.type);
                if (!entities.Exists(target)) {
                    Log::Warning("EntityCommandBuffer: change of " + info.Name + " on " + ToString(target) +
                                 " skipped; the entity does not exist");
                    break;
                }
                // Rewrites the recorded copy in place, before it is handed to the manager, so no
                // placeholder reaches a stored component.
                if (value && info.HasEntityRefs) info.Remap(value, remap);
                if (c.op == Op::Remove) {
                    entities.RemoveComponentRaw(target, c.type);
                } else if (c.op == Op::Set && !entities.HasComponentRaw(target, c.type)) {
                    Log::Warning("EntityCommandBuffer: SetComponent of " + info.Name + " on " +
                                 ToString(target) + " skipped; the entity has no such component");
                } else {
                    entities.AddComponentRaw(target, c.type, value, true);
                }
                break;
            }
        }
    }
    Clear();
}

void EntityCommandBuffer::DestroyPayloads() {
    for (size_t i = 0; i < _payloads.size(); ++i) {
        if (_payloadTypes[i] == Archetype::kNoType) continue;
        const ComponentTypeInfo& info = GetComponentTypeInfo(_payloadTypes[i]);
        // The blocks are raw bytes, and freeing them runs no component destructor.
        if (!info.Trivial) info.Destroy(_payloads[i]);
    }
    _payloads.clear();
    _payloadTypes.clear();
}

void EntityCommandBuffer::Clear() {
    // Must come before the blocks are dropped or rewound, because the destructors run on values
    // inside them.
    DestroyPayloads();
    _commands.clear();
    // Keep one block for the next round of recording.
    if (_blocks.size() > 1) _blocks.erase(_blocks.begin() + 1, _blocks.end());
    if (!_blocks.empty()) _blocks.front().used = 0;
    // Numbering restarts, so a placeholder kept from before this call would name a different
    // entity in the next recording.
    _placeholders = 0;
}

}  // namespace Engine::Ecs

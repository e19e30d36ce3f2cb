// A level platform's box in the entity physics: while enabled, an entity with a static box
// collider (centre and size in world space, axis-aligned) exists in the entity world; disabling
// or destroying the component destroys it. The entity may be destroyed by others first (a level
// purge); the generation-checked handle makes that harmless.
//
// Scene data: "center" [x, y, z], "size" [x, y, z], "friction", "restitution".
#pragma once

#include <memory>

#include "engine/core/Math.h"
#include "engine/ecs/Entity.h"
#include "engine/scene/Component.h"

namespace Engine::Ecs {

class World;

class EntityStaticBox final : public Component {
public:
    Vector3 Center{0};
    Vector3 Size{1};
    float Friction = 0.5f;
    float Restitution = 0;

    /// The world the box goes into; World::Default() unless set before the component is enabled.
    void SetWorld(World& world);
    /// Moves and resizes the box (re-making its entity when enabled).
    void SetBox(Vector3 center, Vector3 size);
    /// The collider entity while enabled (it may have been destroyed by others since).
    Entity BoxEntity() const { return _entity; }

    void Read(SettingsReader& reader) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    World* LiveWorld() const;
    void MakeEntity();
    void DestroyEntity();

    World* _world = nullptr;
    std::weak_ptr<const bool> _worldLife;
    Entity _entity;
    World* _entityWorld = nullptr;
    std::weak_ptr<const bool> _entityWorldLife;
};

}  // namespace Engine::Ecs

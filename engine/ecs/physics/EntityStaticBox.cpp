/*
 * Keeps one box collider entity in step with the component's enabled state. Enabling creates it in
 * the chosen or default world and disabling destroys it. The world that made the entity is
 * remembered apart from the chosen one, so a later SetWorld does not send the destruction to the
 * wrong world.
 */
#include "engine/ecs/physics/EntityStaticBox.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/ecs/World.h"
#include "engine/ecs/physics/PhysicsComponents.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SettingsReader.h"

namespace Engine::Ecs {

void EntityStaticBox::Read(SettingsReader& reader) {
    reader.Optional("center", Center);
    reader.Optional("size", Size);
    reader.Optional("friction", Friction);
    reader.Optional("restitution", Restitution);
    if (!(std::min({Size.x, Size.y, Size.z}) > 0)) reader.Fail("size", "every side must be greater than 0");
}

void EntityStaticBox::SetWorld(World& world) {
    _world = &world;
    _worldLife = world.LifeToken();
}

World* EntityStaticBox::LiveWorld() const {
    // A chosen world that has been destroyed gives null; it does not fall back to the default
    // world.
    if (_world) return _worldLife.expired() ? nullptr : _world;
    return World::HasDefault() ? &World::Default() : nullptr;
}

void EntityStaticBox::SetBox(Vector3 center, Vector3 size) {
    Center = center;
    Size = size;
    // While there is no entity only the fields change, and the next OnEnable uses them. Otherwise
    // the old entity must go first, because MakeEntity overwrites the handle.
    if (!_entity.IsNull()) {
        DestroyEntity();
        MakeEntity();
    }
}

void EntityStaticBox::MakeEntity() {
    World* world = LiveWorld();
    if (!world) {
        Log::Warning("no entity world to put the static box in", gameObject().Name(), TypeName());
        return;
    }
    PhysicsCollider box;
    box.Shape = ColliderShape::Box;
    box.Size = Size;
    box.Friction = Friction;
    box.Restitution = Restitution;
    _entity = world->Entities().CreateEntity(Translation{Center}, Rotation{}, box);
    _entityWorld = world;
    _entityWorldLife = world->LifeToken();
}

void EntityStaticBox::DestroyEntity() {
    // Only in the world that made it: a handle means nothing in another world. A handle whose
    // entity a purge destroyed already is ignored.
    if (!_entity.IsNull() && !_entityWorldLife.expired()) _entityWorld->Entities().DestroyEntity(_entity);
    _entity = Entity::Null();
    _entityWorld = nullptr;
    _entityWorldLife.reset();
}

void EntityStaticBox::OnEnable() {
    MakeEntity();
}
void EntityStaticBox::OnDisable() {
    DestroyEntity();
}

}  // namespace Engine::Ecs

/*
 * Implements the parts of Component that need its game object, the Lifecycle calls or the type
 * registry.
 */
#include "engine/scene/Component.h"

#include <typeinfo>

#include "engine/core/TypeName.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Lifecycle.h"

namespace Engine {

Component::~Component() = default;

Transform& Component::transform() const {
    return _gameObject->transform();
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    // Changed before Lifecycle is called, so code run from there sees the new state; repeating the
    // current value does nothing.
    _enabled = enabled;
    if (enabled) {
        Lifecycle::AwakeAndEnable(*this);
    } else {
        Lifecycle::Disable(*this);
    }
}

bool Component::IsActiveAndEnabled() const {
    return _enabled && !_destroyRequested && _gameObject && _gameObject->ActiveInHierarchy();
}

std::string Component::TypeName() const {
    // typeid on the polymorphic object yields the derived type, not Component.
    const std::string& name = ComponentRegistry::Instance().NameOf(typeid(*this));
    return name.empty() ? Engine::TypeName(typeid(*this)) : name;
}

}  // namespace Engine

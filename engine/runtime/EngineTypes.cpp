/*
 * Fills two registries passed in by the caller, one with the engine's component types and one with
 * its entity system, through one explicit call for each type. Registration happens when the
 * function is called, not during static initialization, so the caller decides when the types
 * become known. The header only forward-declares the registries, which keeps this long list of
 * includes away from its users. A new type needs both its include and its own Add call here.
 */
#include "engine/runtime/EngineTypes.h"

#include "engine/anim/Animator.h"
#include "engine/anim/JointAttachment.h"
#include "engine/anim/ModelInstance.h"
#include "engine/audio/AudioSource.h"
#include "engine/ecs/SystemRegistry.h"
#include "engine/ecs/conversion/ConvertToEntity.h"
#include "engine/ecs/physics/EntityStaticBox.h"
#include "engine/ecs/physics/PhysicsBodyAuthoring.h"
#include "engine/ecs/physics/PhysicsJointAuthoring.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/EntityRenderSystem.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/VirtualCamera.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace Engine {

void RegisterEngineTypes(ComponentRegistry& components, Ecs::SystemRegistry& systems) {
    // No name is passed, so the name a type is registered under is worked out inside Add. Check
    // the scene data when a class is renamed or moved to another namespace.
    components.Add<Engine::Anim::Animator>();
    components.Add<Engine::Anim::JointAttachment>();
    components.Add<Engine::Anim::ModelInstance>();
    components.Add<Engine::Audio::AudioSource>();
    // These Ecs types go into the component registry in spite of their namespace.
    components.Add<Engine::Ecs::ConvertToEntity>();
    components.Add<Engine::Ecs::EntityStaticBox>();
    components.Add<Engine::Ecs::PhysicsBodyAuthoring>();
    components.Add<Engine::Ecs::PhysicsJointAuthoring>();
    components.Add<Engine::Nav::NavMeshAgent>();
    components.Add<Engine::Nav::NavMeshSurface>();
    components.Add<Engine::Physics::BoxCollider>();
    components.Add<Engine::Physics::Rigidbody>();
    components.Add<Engine::Render::Camera>();
    components.Add<Engine::Render::DirectionalLight>();
    components.Add<Engine::Render::BlobShadow>();
    components.Add<Engine::Render::MeshRenderer>();
    components.Add<Engine::Render::ParticleSystem>();
    components.Add<Engine::Render::VirtualCamera>();
    components.Add<Engine::Ui::Button>();
    components.Add<Engine::Ui::Canvas>();
    components.Add<Engine::Ui::FloatingJoystick>();
    components.Add<Engine::Ui::Image>();
    components.Add<Engine::Ui::RectTransform>();
    components.Add<Engine::Ui::Slider>();
    components.Add<Engine::Ui::Text>();

    // The one entry for the system registry, although its class sits in the Render namespace.
    systems.Add<Engine::Render::EntityRenderSystem>();
}

}  // namespace Engine

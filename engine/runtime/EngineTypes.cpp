/*
 * Fills two registries with the engine's own types, each under its fully qualified C++ name. For
 * components, Add stores a factory that default-constructs the type and also maps the C++ type
 * back to its name, so ComponentRegistry::Create can build from the string and Component::TypeName
 * can report it. Both component tables are keyed maps, so the order of those lines has no effect.
 * The component headers are included because a factory needs the complete type.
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

// ComponentRegistry::Create returns null for a name that has not been added yet, so this has to
// run before the first component is built from scene data.
void RegisterEngineTypes(ComponentRegistry& components, Ecs::SystemRegistry& systems) {
    // The compiler does not tie the string to the template argument. If the string changes, scene
    // data that still holds the old one no longer finds the type. A new component needs a line
    // here, Component as a base and a default constructor.
    components.Add<Engine::Anim::Animator>("Engine::Anim::Animator");
    components.Add<Engine::Anim::JointAttachment>("Engine::Anim::JointAttachment");
    components.Add<Engine::Anim::ModelInstance>("Engine::Anim::ModelInstance");
    components.Add<Engine::Audio::AudioSource>("Engine::Audio::AudioSource");
    components.Add<Engine::Ecs::ConvertToEntity>("Engine::Ecs::ConvertToEntity");
    components.Add<Engine::Ecs::EntityStaticBox>("Engine::Ecs::EntityStaticBox");
    components.Add<Engine::Ecs::PhysicsBodyAuthoring>("Engine::Ecs::PhysicsBodyAuthoring");
    components.Add<Engine::Ecs::PhysicsJointAuthoring>("Engine::Ecs::PhysicsJointAuthoring");
    components.Add<Engine::Nav::NavMeshAgent>("Engine::Nav::NavMeshAgent");
    components.Add<Engine::Nav::NavMeshSurface>("Engine::Nav::NavMeshSurface");
    components.Add<Engine::Physics::BoxCollider>("Engine::Physics::BoxCollider");
    components.Add<Engine::Physics::Rigidbody>("Engine::Physics::Rigidbody");
    components.Add<Engine::Render::Camera>("Engine::Render::Camera");
    components.Add<Engine::Render::DirectionalLight>("Engine::Render::DirectionalLight");
    components.Add<Engine::Render::BlobShadow>("Engine::Render::BlobShadow");
    components.Add<Engine::Render::MeshRenderer>("Engine::Render::MeshRenderer");
    components.Add<Engine::Render::ParticleSystem>("Engine::Render::ParticleSystem");
    components.Add<Engine::Render::VirtualCamera>("Engine::Render::VirtualCamera");
    components.Add<Engine::Ui::Button>("Engine::Ui::Button");
    components.Add<Engine::Ui::Canvas>("Engine::Ui::Canvas");
    components.Add<Engine::Ui::FloatingJoystick>("Engine::Ui::FloatingJoystick");
    components.Add<Engine::Ui::Image>("Engine::Ui::Image");
    components.Add<Engine::Ui::RectTransform>("Engine::Ui::RectTransform");
    components.Add<Engine::Ui::Slider>("Engine::Ui::Slider");
    components.Add<Engine::Ui::Text>("Engine::Ui::Text");

    // Entity systems go into a separate registry, so adding one here does not make its name known
    // to ComponentRegistry::Create.
    systems.Add<Engine::Render::EntityRenderSystem>("Engine::Render::EntityRenderSystem");
}

}  // namespace Engine

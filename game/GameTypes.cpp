/*
 * Hands the game's component classes to one engine registry and its entity systems to another, so
 * that scene data can refer to them. The function keeps no state and makes no decisions: it is a
 * flat run of Add calls, one per class, with the type as the only input. The headers above are
 * needed because Add is instantiated with each class here.
 */
#include "game/GameTypes.h"

#include "engine/ecs/SystemRegistry.h"
#include "engine/scene/ComponentRegistry.h"
#include "game/analytics/AdsManager.h"
#include "game/analytics/GameplayAnalytics.h"
#include "game/analytics/HomeScreen.h"
#include "game/analytics/RewardedAdButton.h"
#include "game/analytics/SimulatedAdView.h"
#include "game/analytics/SocialSdkBootstrap.h"
#include "game/camera/CameraController.h"
#include "game/camera/PostPhysicsResetDeltaTimeSystem.h"
#include "game/camera/PrePhysicsSetDeltaTimeSystem.h"
#include "game/camera/TimeController.h"
#include "game/core/ConfigRefs.h"
#include "game/core/DontDestroyOnLoad.h"
#include "game/core/SoundPlayer.h"
#include "game/enemies/EnemiesManager.h"
#include "game/enemies/EnemyAnimationEventsListener.h"
#include "game/enemies/EnemyTurns.h"
#include "game/enemies/EnemyView.h"
#include "game/enemies/RagdollAuthoring.h"
#include "game/enemies/RagdollSpawnSystem.h"
#include "game/enemies/RagdollSpawnTest.h"
#include "game/finish/FinishView.h"
#include "game/finish/Fireworks.h"
#include "game/finish/TapFastView.h"
#include "game/flow/Loading.h"
#include "game/flow/installers/LevelSceneInstaller.h"
#include "game/flow/installers/MainSceneInstaller.h"
#include "game/flow/installers/ProjectInstaller.h"
#include "game/level/CubeAuthoring.h"
#include "game/level/CubePrefabRefAuthoring.h"
#include "game/level/LevelMap.h"
#include "game/level/LiftSystem.h"
#include "game/level/PlatformView.h"
#include "game/level/WaveSpawnSystem.h"
#include "game/player/InputController.h"
#include "game/player/NavArrow.h"
#include "game/player/PlayerAnimListener.h"
#include "game/player/PlayerView.h"
#include "game/pushables/CoinView.h"
#include "game/pushables/PropView.h"
#include "game/pushables/PropsManager.h"
#include "game/session/GameController.h"
#include "game/ui/DamageIndicator.h"
#include "game/ui/FailScreenView.h"
#include "game/ui/HealthBarView.h"
#include "game/ui/HudView.h"
#include "game/ui/MainMenuView.h"
#include "game/ui/SafeArea.h"
#include "game/ui/SettingsView.h"
#include "game/ui/SuperPowerView.h"
#include "game/ui/Touchable.h"
#include "game/ui/Tutorial.h"
#include "game/ui/TutorialStep1.h"
#include "game/ui/TutorialStep2.h"
#include "game/ui/TutorialStep3.h"
#include "game/ui/VeilView.h"
#include "game/ui/WinScreenView.h"
#include "game/ui/dev/AnimationShowcase.h"
#include "game/ui/dev/DevMenuView.h"
#include "game/ui/dev/DevParameterView.h"
#include "game/ui/dev/FpsCounter.h"
#include "game/waves/WavesManager.h"

namespace Brimvale {

// Expects the engine's own types to be registered already and no scene to be loading yet. To add a
// component or system, include its header above and add one line to the matching group. A class
// without a line here is not put into either registry by this function, even if its header is
// included. Both registries belong to the caller and are only filled here.
void RegisterGameTypes(Engine::ComponentRegistry& components, Engine::Ecs::SystemRegistry& systems) {
    // AdsManager is declared in the global namespace and is found from inside Brimvale by ordinary
    // outward lookup. A class of the same name declared in Brimvale would hide it and be
    // registered in its place.
    components.Add<AdsManager>();
    components.Add<HomeScreen>();
    components.Add<RewardedAdButton>();
    components.Add<SimulatedAdView>();
    // CustomAnalytics is likewise a namespace of its own beside Brimvale, not one inside it.
    components.Add<CustomAnalytics::GameplayAnalytics>();
    components.Add<CustomAnalytics::SocialSdkBootstrap>();
    components.Add<Brimvale::Controllers::CameraController>();
    components.Add<Brimvale::Controllers::TimeController>();
    components.Add<Brimvale::ConfigRefs>();
    components.Add<Brimvale::Utilities::DontDestroyOnLoad>();
    components.Add<Brimvale::Enemies::EnemiesManager>();
    components.Add<Brimvale::Enemies::EnemyTurns>();
    components.Add<Brimvale::Enemies::EnemyAnimationEventsListener>();
    components.Add<Brimvale::Enemies::EnemyView>();
    components.Add<Brimvale::ECS::RagdollAuthoring>();
    // No header above carries this class's name, unlike CubePrefabRefAuthoring, which has its own;
    // check where it is declared before removing an include.
    components.Add<Brimvale::ECS::RagdollPrefabRefAuthoring>();
    components.Add<Brimvale::Ragdolls::RagdollSpawnTest>();
    components.Add<Brimvale::GameController>();
    components.Add<Brimvale::UI::Loading>();
    components.Add<Brimvale::Installers::LevelSceneInstaller>();
    components.Add<Brimvale::Installers::MainSceneInstaller>();
    components.Add<Brimvale::Installers::ProjectInstaller>();
    components.Add<Brimvale::ECS::CubeAuthoring>();
    components.Add<Brimvale::ECS::CubePrefabRefAuthoring>();
    components.Add<Brimvale::Level::LevelMap>();
    components.Add<Brimvale::Level::PlatformView>();
    components.Add<Brimvale::Controllers::InputController>();
    components.Add<Brimvale::Player::NavArrow>();
    components.Add<Brimvale::Player::PlayerView>();
    components.Add<Brimvale::Player::PlayerAnimListener>();
    // Namespaces don't follow the folders: the coin and prop classes all come from game/pushables
    // but sit in Coins and Props. Take the qualified name from the class, not from its path.
    components.Add<Brimvale::Coins::CoinView>();
    components.Add<Brimvale::Props::PropView>();
    components.Add<Brimvale::Props::PropsManager>();
    components.Add<Brimvale::UI::DamageIndicator>();
    components.Add<Brimvale::UI::HealthBarView>();
    components.Add<Brimvale::UI::HudView>();
    components.Add<Brimvale::UI::SuperPowerView>();
    components.Add<Brimvale::Utilities::SafeArea>();
    components.Add<Brimvale::UI::SettingsView>();
    components.Add<Brimvale::Audio::SoundPlayer>();
    components.Add<Touchable>();
    components.Add<Brimvale::UI::Tutorial>();
    components.Add<Brimvale::UI::TutorialStep1>();
    components.Add<Brimvale::UI::TutorialStep2>();
    components.Add<Brimvale::UI::TutorialStep3>();
    // The dev classes are added under no build condition, so they are registered wherever this
    // function runs.
    components.Add<Brimvale::Dev::AnimationShowcase>();
    components.Add<Brimvale::Dev::DevMenuView>();
    components.Add<Brimvale::Dev::DevParameterView>();
    components.Add<Brimvale::Dev::FpsCounter>();
    components.Add<Brimvale::Waves::WavesManager>();
    components.Add<Brimvale::FinishView>();
    components.Add<Brimvale::Fireworks>();
    components.Add<Brimvale::TapFastView>();
    components.Add<Brimvale::UI::VeilView>();
    components.Add<Brimvale::UI::MainMenuView>();
    components.Add<Brimvale::UI::WinScreenView>();
    components.Add<Brimvale::UI::FailScreenView>();

    // Systems go to the second registry, whose Add takes system classes and not components. Here
    // too the namespace differs from the folder: the ECS systems come from game/enemies and
    // game/level, and the two delta time systems in Controllers come from game/camera.
    systems.Add<Brimvale::Controllers::PostPhysicsResetDeltaTimeSystem>();
    systems.Add<Brimvale::Controllers::PrePhysicsSetDeltaTimeSystem>();
    systems.Add<Brimvale::ECS::RagdollSpawnSystem>();
    systems.Add<Brimvale::ECS::WaveSpawnSystem>();
    systems.Add<Brimvale::ECS::LiftSystem>();
}

}  // namespace Brimvale

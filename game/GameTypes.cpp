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

void RegisterGameTypes(Engine::ComponentRegistry& components, Engine::Ecs::SystemRegistry& systems) {
    components.Add<AdsManager>("AdsManager");
    components.Add<HomeScreen>("HomeScreen");
    components.Add<RewardedAdButton>("RewardedAdButton");
    components.Add<SimulatedAdView>("SimulatedAdView");
    components.Add<CustomAnalytics::GameplayAnalytics>("CustomAnalytics::GameplayAnalytics");
    components.Add<CustomAnalytics::SocialSdkBootstrap>("CustomAnalytics::SocialSdkBootstrap");
    components.Add<Brimvale::Controllers::CameraController>("Brimvale::Controllers::CameraController");
    components.Add<Brimvale::Controllers::TimeController>("Brimvale::Controllers::TimeController");
    components.Add<Brimvale::ConfigRefs>("Brimvale::ConfigRefs");
    components.Add<Brimvale::Utilities::DontDestroyOnLoad>("Brimvale::Utilities::DontDestroyOnLoad");
    components.Add<Brimvale::Enemies::EnemiesManager>("Brimvale::Enemies::EnemiesManager");
    components.Add<Brimvale::Enemies::EnemyTurns>("Brimvale::Enemies::EnemyTurns");
    components.Add<Brimvale::Enemies::EnemyAnimationEventsListener>(
        "Brimvale::Enemies::EnemyAnimationEventsListener");
    components.Add<Brimvale::Enemies::EnemyView>("Brimvale::Enemies::EnemyView");
    components.Add<Brimvale::ECS::RagdollAuthoring>("Brimvale::ECS::RagdollAuthoring");
    components.Add<Brimvale::ECS::RagdollPrefabRefAuthoring>("Brimvale::ECS::RagdollPrefabRefAuthoring");
    components.Add<Brimvale::Ragdolls::RagdollSpawnTest>("Brimvale::Ragdolls::RagdollSpawnTest");
    components.Add<Brimvale::GameController>("Brimvale::GameController");
    components.Add<Brimvale::UI::Loading>("Brimvale::UI::Loading");
    components.Add<Brimvale::Installers::LevelSceneInstaller>("Brimvale::Installers::LevelSceneInstaller");
    components.Add<Brimvale::Installers::MainSceneInstaller>("Brimvale::Installers::MainSceneInstaller");
    components.Add<Brimvale::Installers::ProjectInstaller>("Brimvale::Installers::ProjectInstaller");
    components.Add<Brimvale::ECS::CubeAuthoring>("Brimvale::ECS::CubeAuthoring");
    components.Add<Brimvale::ECS::CubePrefabRefAuthoring>("Brimvale::ECS::CubePrefabRefAuthoring");
    components.Add<Brimvale::Level::LevelMap>("Brimvale::Level::LevelMap");
    components.Add<Brimvale::Level::PlatformView>("Brimvale::Level::PlatformView");
    components.Add<Brimvale::Controllers::InputController>("Brimvale::Controllers::InputController");
    components.Add<Brimvale::Player::NavArrow>("Brimvale::Player::NavArrow");
    components.Add<Brimvale::Player::PlayerView>("Brimvale::Player::PlayerView");
    components.Add<Brimvale::Player::PlayerAnimListener>("Brimvale::Player::PlayerAnimListener");
    components.Add<Brimvale::Coins::CoinView>("Brimvale::Coins::CoinView");
    components.Add<Brimvale::Props::PropView>("Brimvale::Props::PropView");
    components.Add<Brimvale::Props::PropsManager>("Brimvale::Props::PropsManager");
    components.Add<Brimvale::UI::DamageIndicator>("Brimvale::UI::DamageIndicator");
    components.Add<Brimvale::UI::HealthBarView>("Brimvale::UI::HealthBarView");
    components.Add<Brimvale::UI::HudView>("Brimvale::UI::HudView");
    components.Add<Brimvale::UI::SuperPowerView>("Brimvale::UI::SuperPowerView");
    components.Add<Brimvale::Utilities::SafeArea>("Brimvale::Utilities::SafeArea");
    components.Add<Brimvale::UI::SettingsView>("Brimvale::UI::SettingsView");
    components.Add<Brimvale::Audio::SoundPlayer>("Brimvale::Audio::SoundPlayer");
    components.Add<Touchable>("Touchable");
    components.Add<Brimvale::UI::Tutorial>("Brimvale::UI::Tutorial");
    components.Add<Brimvale::UI::TutorialStep1>("Brimvale::UI::TutorialStep1");
    components.Add<Brimvale::UI::TutorialStep2>("Brimvale::UI::TutorialStep2");
    components.Add<Brimvale::UI::TutorialStep3>("Brimvale::UI::TutorialStep3");
    components.Add<Brimvale::Dev::AnimationShowcase>("Brimvale::Dev::AnimationShowcase");
    components.Add<Brimvale::Dev::DevMenuView>("Brimvale::Dev::DevMenuView");
    components.Add<Brimvale::Dev::DevParameterView>("Brimvale::Dev::DevParameterView");
    components.Add<Brimvale::Dev::FpsCounter>("Brimvale::Dev::FpsCounter");
    components.Add<Brimvale::Waves::WavesManager>("Brimvale::Waves::WavesManager");
    components.Add<Brimvale::FinishView>("Brimvale::FinishView");
    components.Add<Brimvale::Fireworks>("Brimvale::Fireworks");
    components.Add<Brimvale::TapFastView>("Brimvale::TapFastView");
    components.Add<Brimvale::UI::VeilView>("Brimvale::UI::VeilView");
    components.Add<Brimvale::UI::MainMenuView>("Brimvale::UI::MainMenuView");
    components.Add<Brimvale::UI::WinScreenView>("Brimvale::UI::WinScreenView");
    components.Add<Brimvale::UI::FailScreenView>("Brimvale::UI::FailScreenView");

    systems.Add<Brimvale::Controllers::PostPhysicsResetDeltaTimeSystem>(
        "Brimvale::Controllers::PostPhysicsResetDeltaTimeSystem");
    systems.Add<Brimvale::Controllers::PrePhysicsSetDeltaTimeSystem>(
        "Brimvale::Controllers::PrePhysicsSetDeltaTimeSystem");
    systems.Add<Brimvale::ECS::RagdollSpawnSystem>("Brimvale::ECS::RagdollSpawnSystem");
    systems.Add<Brimvale::ECS::WaveSpawnSystem>("Brimvale::ECS::WaveSpawnSystem");
    systems.Add<Brimvale::ECS::LiftSystem>("Brimvale::ECS::LiftSystem");
}

}  // namespace Brimvale

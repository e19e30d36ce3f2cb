/*
 * Registers the main scene's installer with the engine's component registry.
 */
#include "game/flow/installers/MainSceneInstaller.h"

#include "engine/scene/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(Brimvale::Installers::MainSceneInstaller);

#include "TestComponents.h"

#include "engine/scene/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(SceneTests::Recorder);
ENGINE_REGISTER_COMPONENT(SceneTests::Thrower);
ENGINE_REGISTER_COMPONENT(SceneTests::Settings);

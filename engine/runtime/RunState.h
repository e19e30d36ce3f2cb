// The state of one run of the engine, in one record: the clock, the scheduler's streams, the lists
// of enabled instances (cameras, lights, renderers, animators, canvases, navigation surfaces and
// agents, virtual cameras, draw sources), the routines, the tweens, the scene's physics worlds, the
// default entity world, the input, the pointers the interface holds and the camera rig.
//
// While a RunState lives it is the current run: the engine's static calls (Time::time(),
// Input::GetKey(), Routines::Start(), Tween::TweenManager::Instance(), Ecs::World::Default(), ...)
// are one-line forwards to its parts (CurrentRun<T>, engine/core/CurrentRun.h). The Runtime holds
// the run of the program; a test starts a fresh run by making one (tests/support/FreshRun.h).
// Runs nest: when one ends, the run made before it is current again. Whatever lives in a run
// (scenes, components, worlds) must end before it.
#pragma once

#include "engine/core/CurrentRun.h"
#include "engine/core/Time.h"
#include "engine/ecs/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/CameraRig.h"
#include "engine/routine/Routines.h"
#include "engine/rx/Scheduler.h"
#include "engine/scene/EnabledList.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/EventSystem.h"

namespace Engine {

struct RunState {
    // In module order: a part ends before the parts of the modules below it, so that what its end
    // calls (a system's OnDestroy, a tween's kill) still finds them.
    RunPart<TimeState> time;
    RunPart<SchedulerState> scheduler;
    RunPart<EnabledLists> enabled;
    RunPart<RoutineState> routines;
    RunPart<Tween::TweenManager> tweens;
    RunPart<Physics::PhysicsWorlds> scenePhysics;
    RunPart<Ecs::DefaultWorld> entities;
    RunPart<Render::CameraRigState> cameraRig;
    RunPart<InputState> input;
    RunPart<Ui::EventSystemState> pointers;
};

}  // namespace Engine

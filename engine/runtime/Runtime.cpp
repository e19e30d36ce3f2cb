#include "engine/runtime/Runtime.h"

#include <stdexcept>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/ecs/World.h"
#include "engine/ecs/conversion/ConvertScene.h"
#include "engine/input/Input.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/CameraRig.h"
#include "engine/routine/Routines.h"
#include "engine/rx/Scheduler.h"
#include "engine/services/DiskWriter.h"
#include "engine/services/PreferenceStore.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/EventSystem.h"

namespace Engine {
namespace {
Runtime* g_runtime = nullptr;
}

Runtime::Runtime(RuntimeOptions options)
    : _run(std::make_unique<RunState>()),
      _scenes(std::make_unique<SceneManager>()),
      _contexts(std::make_unique<Di::SceneContexts>(*_scenes, options.projectTemplate)) {
    _previous = g_runtime;
    g_runtime = this;
    Ecs::World::CreateDefault();
    // After the containers: authored entity objects are converted once their scene is injected.
    _subscriptions +=
        _scenes->OnSceneBuilt.Subscribe([](Scene& s) { Ecs::ConvertScene(s, Ecs::World::Default()); });
}

Runtime::~Runtime() {
    _subscriptions.Clear();
    _scenes->UnloadAll();
    _run->tweens->KillAll();
    _run->routines->Clear();
    *_run->scheduler = {};
    _contexts.reset();
    _scenes.reset();
    Ecs::World::DestroyDefault();
    Services::PreferenceStore::Save();
    _run.reset();
    g_runtime = _previous;
}

Runtime& Runtime::Instance() {
    if (!g_runtime) throw std::logic_error("no Runtime exists");
    return *g_runtime;
}

bool Runtime::HasInstance() {
    return g_runtime != nullptr;
}

void Runtime::Frame(float realDelta) {
    // 2. Time.
    Time::BeginFrame(realDelta);
    float scaled = Time::deltaTime();

    // 3. Fixed steps, as many as the scaled time owes.
    int steps = Time::TakeFixedSteps();
    for (int i = 0; i < steps; ++i) {
        Time::SetInFixedStep(true);
        _scenes->RunFixedUpdate();
        Physics::PhysicsWorld::Instance().Step(Time::fixedDeltaTime());  // then trigger callbacks
        Time::SetInFixedStep(false);
    }

    // 4. Start, then the interface takes this frame's pointer events (a finger on a control is
    // its own), then Update, tickables, routines, scheduler streams, then the navigation step
    // (meshes asked for are built, crowds walk by the scaled time toward this frame's destinations).
    _scenes->RunStart();
    Ui::EventSystem::Process();
    _scenes->RunUpdate();
    _contexts->Tick();
    Routines::Tick();
    Scheduler::Tick();
    Nav::Navigation::Update(scaled);

    // 5. Tweens.
    Tween::TweenManager::Instance().Update(scaled, Time::unscaledDeltaTime());

    // 6. Entity world, then animation on game time (poses are in place for LateUpdate).
    Ecs::World::Default().Update();
    Anim::Animator::UpdateAll(scaled);

    // 7. Late update, camera rig, end of frame routines.
    _scenes->RunLateUpdate();
    Render::CameraRig::UpdateAll();
    Routines::TickEndOfFrame();

    // 8. Render, deferred destruction, scene activation; progress goes to the disk writer, which
    // reports how its writes went.
    if (OnRender) OnRender();
    _scenes->EndOfFrame();
    Services::PreferenceStore::Save();
    Services::DiskWriter::Instance().Update();
    Input::BeginFrame();
}

}  // namespace Engine

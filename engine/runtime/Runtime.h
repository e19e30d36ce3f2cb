// The engine's composition root and frame loop. It owns the state of one run (RunState: clock,
// input, routines, streams, tweens, physics and entity worlds, instance lists), the scene manager
// and the scene containers, and calls the services in the frame order the game relies on:
//   1. input  2. time  3. fixed steps (FixedUpdate, scene physics, triggers)
//   4. Start, Update, container tickables, routines, scheduler streams, navigation crowds
//   5. tweens  6. entity world systems, then animators (game time)
//   7. LateUpdate, camera rig, end-of-frame routines
//   8. render, deferred destruction and scene activation.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/di/SceneContexts.h"
#include "engine/runtime/RunState.h"
#include "engine/scene/SceneManager.h"

namespace Engine {

struct RuntimeOptions {
    /// Template whose installers fill the project container ("ProjectContext"), or empty.
    std::string projectTemplate = "ProjectContext";
};

class Runtime {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;
    static Runtime& Instance();
    static bool HasInstance();

    /// Runs one frame whose real duration was `realDelta` seconds. Input for the frame must have
    /// been fed (Input::FeedKey/FeedPointer) after the previous frame.
    void Frame(float realDelta);

    SceneManager& Scenes() { return *_scenes; }
    Di::SceneContexts& Containers() { return *_contexts; }
    RunState& State() { return *_run; }

    /// Called at step 8 when the frame is drawn (windowed or screenshot runs).
    std::function<void()> OnRender;

private:
    std::unique_ptr<RunState> _run;  // first: made before, and ended after, what lives in the run
    std::unique_ptr<SceneManager> _scenes;
    std::unique_ptr<Di::SceneContexts> _contexts;
    Runtime* _previous = nullptr;
    SubscriptionBag _subscriptions;
};

}  // namespace Engine

// Plays a model's animation states by name (see AnimatorController): samples the state's clip on
// game time, blends from the pose it had when a new state started over the controller's
// cross-fade, writes the pose to the nodes of the ModelInstance on its object, and raises the
// state's timed events on the components of its object (IAnimationEventReceiver) and in the trace
// ("anim_event" {object, state, name}). Disabled, it holds its pose and raises nothing.
// Animators step after the entity world and before LateUpdate; nothing in a step allocates. An
// animator of a scene or template binds its model when that is loaded, so the first activation of
// an object that starts inactive (a finish scene's characters) only begins its start state.
//
// Scene settings: "controller": "animation/Hero.json" (required), "state" (the start state,
// default the controller's "default").
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/detail/AnimationClip.h"
#include "engine/anim/detail/AnimatorController.h"
#include "engine/anim/detail/PlaybackCursor.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/scene/EnabledList.h"

namespace Engine::Anim {

class ModelInstance;
struct ModelAsset;

class Animator : public Component {
public:
    void Read(SettingsReader& reader) override;
    void OnLoaded() override;
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    /// Uses a controller (from code; the scene setting does this). Throws ControllerError.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    void SetController(const std::string& assetPath);
    const AnimatorController* Controller() const { return _controller.get(); }

    /// Plays the named state, blending from the current pose over the cross-fade. Playing the state
    /// that is already playing restarts it when it does not loop (an attack chain replays "Attack
    /// 1") and leaves a looping one running (a run keeps its stride). An unknown name logs an
    /// error naming the object and the state and keeps the current pose and state.
    void Play(std::string_view state);
    /// Plays the named state from its start, also when it is already playing.
    void PlayFromStart(std::string_view state);
    /// Restarts the current state from its start.
    void Restart();

    /// Sets a float parameter; an unknown name logs an error naming the object and the parameter.
    void SetFloat(std::string_view name, float value);
    /// The parameter's value; 0 (and an error) for an unknown name.
    float GetFloat(std::string_view name) const;

    /// The playing state's name, empty before one plays.
    const std::string& CurrentState() const;
    /// Seconds into the playing state's clip.
    float StateTime() const { return _cursor.Time(); }
    /// Whether a cross-fade into the playing state is still going on.
    bool IsBlending() const { return _fadeDuration > 0 && _fadeElapsed < _fadeDuration; }

    /// Moves the animator `dt` seconds of game time on: events, then the pose.
    void Step(float dt);
    /// Steps every enabled animator of active objects (the frame loop does this).
    static void UpdateAll(float dt);

private:
    struct BoundState {
        const AnimationClip* clip = nullptr;
        std::vector<int> trackSlot;  // per clip track: index into the slots, or -1
        std::vector<AnimationEventDef> events;
        float duration = 0;
    };
    /// Finds the model and prepares the states, then begins; `report` logs what is missing.
    void Bind(bool report);
    /// Whether the binding is still that of the object's ModelInstance and its model.
    bool BindingCurrent() const;
    /// Starts from the bound start state's first pose with the parameters' defaults.
    void Begin();
    void Enter(int state, bool fade);
    bool Raise(const AnimationEventDef& event);
    void SamplePose(float time);
    void WritePose();

    std::shared_ptr<const AnimatorController> _controller;
    const ModelAsset* _model = nullptr;  // the instance's model when bound
    WeakRef<ModelInstance> _instance;
    std::string _startState;
    std::vector<BoundState> _states;
    std::vector<float> _parameters;
    std::vector<int> _slots;  // model node indices the controller's clips move
    std::vector<NodePose> _rest, _pose, _from;
    std::vector<Component*> _receivers;  // working storage for raising events
    PlaybackCursor _cursor;
    int _state = -1;
    uint64_t _entries = 0;  // bumped by every Enter, so a step notices a state change from an event
    float _fadeDuration = 0, _fadeElapsed = 0;
    bool _bound = false;
    EnabledList<Animator>::Entry _listed;
};

}  // namespace Engine::Anim

/*
 * Binds a controller's states to the nodes of one model, then moves those nodes frame by frame.
 * Bind turns clip and node names into slots, and _rest, _pose and _from all run parallel to
 * _slots. Step advances the cursor, hands due events to Raise, builds the pose in SamplePose and
 * copies it to the transforms in WritePose. Enter starts a state and sets up its fade. Until Bind
 * has succeeded, playing a state or stepping has no effect.
 */
#include "engine/anim/Animator.h"

#include <algorithm>

#include "engine/anim/IAnimationEventReceiver.h"
#include "engine/anim/ModelInstance.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SettingsReader.h"

namespace Engine::Anim {

namespace {

constexpr const char* kTypeName = "Engine::Anim::Animator";

// Blends linearly and normalizes. q and -q are the same rotation, so b is negated when the two lie
// in opposite halves, which takes the shorter way round. It also keeps the sum of unit quaternions
// away from zero length: at a dot product of 0 and t = 0.5 it is still about 0.71 long.
Quaternion Nlerp(Quaternion a, Quaternion b, float t) {
    if (glm::dot(a, b) < 0) b = -b;
    return glm::normalize(Quaternion(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                                     a.z + (b.z - a.z) * t));
}

}  // namespace

void Animator::Read(SettingsReader& reader) {
    std::string path;
    reader.Field("controller", path);
    try {
        _controller = AnimatorController::Load(path);
    } catch (const ControllerError& e) {
        reader.Fail("controller", e.what());
    }
    // A misspelt start state is caught here, because Begin would quietly fall back to the
    // controller's default.
    reader.Optional("state", _startState);
    if (!_startState.empty() && _controller->FindState(_startState) < 0)
        reader.Fail("state", "unknown state '" + _startState + "' (not in " + path + ")");
}

void Animator::OnLoaded() {
    // Every setting of the object is read, its ModelInstance's model too: bind now, while the
    // level loads, rather than on the object's first activation in play.
    Bind(false);
}

void Animator::Awake() {
    // Bound when loaded: begin as a fresh binding would. A ModelInstance added after this
    // component in code is found at Start.
    if (BindingCurrent())
        Begin();
    else
        Bind(false);
}

// Earlier attempts to bind were silent, as the ModelInstance could still be added; from here on a
// missing one is logged.
void Animator::Start() {
    if (!_bound) Bind(true);
}

void Animator::OnEnable() {
    _listed.Add(this);
}

void Animator::OnDisable() {
    _listed.Remove();
}

// Binding again puts all parameters back to their defaults and enters the start state. The start
// state's name from the settings is kept, and the default is used if the new controller lacks it.
// A null controller leaves the animator unbound.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    _controller = std::move(controller);
    _state = -1;
    Bind(true);
}

void Animator::SetController(const std::string& assetPath) {
    SetController(AnimatorController::Load(assetPath));
}

// Clears _bound first and sets it only at the end, so every early return leaves an animator that
// does not step.
void Animator::Bind(bool report) {
    _bound = false;
    _state = -1;
    if (!_controller) return;
    ModelInstance* instance = gameObject().GetComponent<ModelInstance>();
    _instance = instance;
    _model = nullptr;
    if (!instance || !instance->Model()) {
        if (report)
            Log::Error("Animator needs a ModelInstance with a model on the same object", gameObject().Name(),
                       kTypeName);
        return;
    }
    const ModelAsset& model = *instance->Model();
    _model = instance->Model();
    _slots.clear();
    // Maps a model node to its slot, -1 while it has none. Slots are shared by all states: if the
    // first clip moves nodes 5 and 2 and the second 2 and 7, _slots becomes {5, 2, 7} and the
    // second state's trackSlot {1, 2}.
    std::vector<int> slotOf(model.nodes.size(), -1);
    _states.assign(_controller->states.size(), {});
    for (size_t s = 0; s < _controller->states.size(); ++s) {
        const AnimatorStateDef& def = _controller->states[s];
        BoundState& b = _states[s];
        b.clip = model.FindClip(def.clip);
        // A copy, because times past the clip's end are changed below while the controller is
        // shared and const.
        b.events = def.events;
        if (!b.clip) {
            Log::Error(_controller->file + ": state '" + def.name + "': field 'clip': model " + model.file +
                           " has no clip '" + def.clip + "'",
                       gameObject().Name(), kTypeName);
            // The state stays playable without a clip: its duration is 0 and SamplePose gives it
            // the rest pose.
            continue;
        }
        b.duration = b.clip->duration;
        for (const AnimationTrack& track : b.clip->tracks) {
            int& slot = slotOf[static_cast<size_t>(track.node)];
            if (slot < 0) {
                slot = static_cast<int>(_slots.size());
                _slots.push_back(track.node);
            }
            b.trackSlot.push_back(slot);
        }
        for (AnimationEventDef& e : b.events) {
            if (e.time <= b.duration) continue;
            Log::Warning(_controller->file + ": state '" + def.name + "': event '" + e.name + "' at " +
                             std::to_string(e.time) + " s lies past the clip's end; it fires at the end",
                         gameObject().Name(), kTypeName);
            e.time = b.duration;
        }
    }
    _rest.resize(_slots.size());
    for (size_t i = 0; i < _slots.size(); ++i) _rest[i] = model.nodes[static_cast<size_t>(_slots[i])].rest;
    _pose = _rest;
    _from = _rest;
    // Reserved now so that Begin and Raise can refill these lists without allocating, as long as
    // the object gains no components.
    _parameters.reserve(_controller->parameters.size());
    _receivers.reserve(gameObject().Components().size());
    _bound = true;
    Begin();
}

// Looks the component up again, so a replaced ModelInstance counts as stale just as a changed
// model does.
bool Animator::BindingCurrent() const {
    const ModelInstance* instance = _instance.Get();
    return _bound && instance && instance == gameObject().GetComponent<ModelInstance>() &&
           instance->Model() == _model;
}

// Needs the states and slots that Bind prepared. Parameters are filled in the controller's order,
// since FindParameter's index is used directly on them.
void Animator::Begin() {
    _state = -1;
    _parameters.clear();
    for (const AnimatorParameterDef& p : _controller->parameters) _parameters.push_back(p.value);
    int start = _controller->defaultState;
    if (!_startState.empty()) {
        const int named = _controller->FindState(_startState);
        if (named >= 0) start = named;
    }
    Enter(start, false);
    // Written at once, so the object shows its start pose before the first step.
    SamplePose(0);
    WritePose();
}

const std::string& Animator::CurrentState() const {
    // Static because the name is returned by reference and must outlive the call.
    static const std::string kNone;
    if (!_controller || _state < 0) return kNone;
    return _controller->states[static_cast<size_t>(_state)].name;
}

void Animator::Enter(int state, bool fade) {
    ModelInstance* instance = _instance.Get();
    if (fade && instance && _state >= 0 && _controller->crossFade > 0) {
        // Blend from wherever the nodes are now, mid-fade or not.
        for (size_t i = 0; i < _slots.size(); ++i) {
            if (const Transform* t = instance->Node(static_cast<size_t>(_slots[i])))
                _from[i] = {t->LocalPosition(), t->LocalRotation(), t->LocalScale()};
        }
        _fadeDuration = _controller->crossFade;
    } else {
        // A duration of 0 makes IsBlending false, so the new state shows at full weight straight
        // away.
        _fadeDuration = 0;
    }
    _fadeElapsed = 0;
    _state = state;
    _cursor.Reset();
    // Also counts a restart of the same state, which comparing _state alone would miss.
    ++_entries;
}

void Animator::Play(std::string_view state) {
    if (!_controller) {
        Log::Error("Play('" + std::string(state) + "'): the animator has no controller", gameObject().Name(),
                   kTypeName);
        return;
    }
    const int index = _controller->FindState(state);
    if (index < 0) {
        Log::Error("Play: unknown animation state '" + std::string(state) + "' in " + _controller->file,
                   gameObject().Name(), kTypeName);
        return;
    }
    if (index == _state && _controller->states[static_cast<size_t>(index)].loop) return;
    // While unbound the request is dropped, not remembered; a later Bind begins with the start
    // state.
    if (_bound) Enter(index, true);
}

void Animator::PlayFromStart(std::string_view state) {
    const int index = _controller ? _controller->FindState(state) : -1;
    if (index < 0) {
        Play(state);  // reports the fault
        return;
    }
    if (_bound) Enter(index, true);
}

void Animator::Restart() {
    if (_bound && _state >= 0) Enter(_state, true);
}

// A value set before Awake is lost, as Begin restores the defaults. The size check covers an
// animator whose parameters have not been filled yet.
void Animator::SetFloat(std::string_view name, float value) {
    const int index = _controller ? _controller->FindParameter(name) : -1;
    if (index < 0 || static_cast<size_t>(index) >= _parameters.size()) {
        Log::Error("SetFloat: unknown animation parameter '" + std::string(name) + "'", gameObject().Name(),
                   kTypeName);
        return;
    }
    _parameters[static_cast<size_t>(index)] = value;
}

float Animator::GetFloat(std::string_view name) const {
    const int index = _controller ? _controller->FindParameter(name) : -1;
    if (index < 0 || static_cast<size_t>(index) >= _parameters.size()) {
        Log::Error("GetFloat: unknown animation parameter '" + std::string(name) + "'", gameObject().Name(),
                   kTypeName);
        return 0.0f;
    }
    return _parameters[static_cast<size_t>(index)];
}

bool Animator::Raise(const AnimationEventDef& event) {
    if (Trace::Enabled())
        Trace::Emit("anim_event",
                    {{"object", gameObject().Name()}, {"state", CurrentState()}, {"name", event.name}});
    // A receiver may add or remove components: walk a copy of the list as it was.
    _receivers.clear();
    for (const auto& c : gameObject().Components()) _receivers.push_back(c.get());
    for (Component* c : _receivers) {
        auto* receiver = dynamic_cast<IAnimationEventReceiver*>(c);
        if (!receiver) continue;
        // Caught per receiver, so one that throws does not keep the event from the others.
        try {
            receiver->OnAnimationEvent(event.name);
        } catch (const std::exception& e) {
            Log::Error("animation event '" + event.name + "' failed: " + e.what(), gameObject().Name(),
                       c->TypeName());
        }
    }
    return true;
}

void Animator::SamplePose(float time) {
    // Starting from rest returns nodes that this state's clip does not move, but another state's
    // does, to their rest pose.
    std::copy(_rest.begin(), _rest.end(), _pose.begin());
    const BoundState& b = _states[static_cast<size_t>(_state)];
    if (b.clip) {
        for (size_t k = 0; k < b.clip->tracks.size(); ++k) {
            const AnimationTrack& track = b.clip->tracks[k];
            ApplyTrackValue(track.path, track.Sample(time), _pose[static_cast<size_t>(b.trackSlot[k])]);
        }
    }
    if (!IsBlending()) return;
    // With a cross-fade of 0.2 s and 0.05 s elapsed, w is 0.25: a quarter of the way from the
    // frozen _from pose to the new state's moving one. IsBlending has ruled out a zero duration.
    const float w = std::clamp(_fadeElapsed / _fadeDuration, 0.0f, 1.0f);
    for (size_t i = 0; i < _pose.size(); ++i) {
        NodePose& p = _pose[i];
        const NodePose& f = _from[i];
        p.translation = f.translation + (p.translation - f.translation) * w;
        p.rotation = Nlerp(f.rotation, p.rotation, w);
        p.scale = f.scale + (p.scale - f.scale) * w;
    }
}

// Touches only nodes that some clip moves; the transforms of other nodes are left alone.
void Animator::WritePose() {
    ModelInstance* instance = _instance.Get();
    if (!instance) return;
    for (size_t i = 0; i < _slots.size(); ++i) {
        Transform* t = instance->Node(static_cast<size_t>(_slots[i]));
        if (!t) continue;
        t->SetLocalPosition(_pose[i].translation);
        t->SetLocalRotation(_pose[i].rotation);
        t->SetLocalScale(_pose[i].scale);
    }
}

void Animator::Step(float dt) {
    if (!_bound || _state < 0 || !IsActiveAndEnabled()) return;
    ModelInstance* instance = _instance.Get();
    if (!instance || instance->Model() != _model) {
        Bind(true);  // the instance went away or changed its model
        if (!_bound) return;
    }
    const AnimatorStateDef& def = _controller->states[static_cast<size_t>(_state)];
    float speed = def.speed;
    // A state speed of 1.5 and a parameter of 0.5 play the clip at 0.75.
    if (def.speedParameter >= 0) speed *= _parameters[static_cast<size_t>(def.speedParameter)];
    const uint64_t entry = _entries;
    const BoundState& b = _states[static_cast<size_t>(_state)];
    _cursor.Advance(dt * speed, b.duration, def.loop, b.events, [&](const AnimationEventDef& e) {
        Raise(e);
        // A receiver that played another state or disabled the animator ends this state's events.
        return _entries == entry && IsActiveAndEnabled();
    });
    // An event may have disabled the animator; it then holds the pose already written.
    if (!IsActiveAndEnabled()) return;
    // The fade runs on plain dt, so a state slowed to a standstill still blends in fully.
    if (_fadeDuration > 0) _fadeElapsed += dt;
    SamplePose(_cursor.Time());
    WritePose();
}

void Animator::UpdateAll(float dt) {
    // A step's events may disable or destroy animators; those enabled meanwhile start next frame.
    EnabledList<Animator>::Walk([dt](Animator& a) {
        // Caught per animator, so one failing step does not stop the rest of the frame's
        // animators.
        try {
            a.Step(dt);
        } catch (const std::exception& e) {
            Log::Error(std::string("animation step failed: ") + e.what(), a.gameObject().Name(), kTypeName);
        }
    });
}

}  // namespace Engine::Anim

/*
 * Cycles through a list of animator states on a timer. Read fills _steps and refuses an empty list
 * or a duration that is not above 0; Update relies on both when it indexes the list and takes the
 * remainder by its size. Start shows step 0, and from then on Update alone decides when Show moves
 * to the next step.
 */
#include "game/ui/dev/AnimationShowcase.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SettingsReader.h"
#include "engine/ui/Text.h"

namespace Brimvale::Dev {

void AnimationShowcase::Read(Engine::SettingsReader& reader) {
    const nlohmann::json& states = reader.Raw("states");
    if (!states.is_array() || states.empty())
        reader.Fail("states", "must be a list of {\"state\", \"seconds\"}");
    // Emptied first, so a second Read replaces the steps rather than adding to them.
    _steps.clear();
    for (const nlohmann::json& s : states) {
        if (!s.is_object() || !s.contains("state") || !s["state"].is_string())
            reader.Fail("states", "every entry needs a \"state\" name");
        Step step;
        step.state = s["state"].get<std::string>();
        // An entry without "seconds" keeps the step's default of 1.
        if (s.contains("seconds")) {
            // Tested as the float that is stored: 1e-50 turns into 0 and is refused. NaN fails the
            // `> 0` test, and an infinite time would never let the next step come.
            if (!s["seconds"].is_number() || !(s["seconds"].get<float>() > 0) ||
                !std::isfinite(s["seconds"].get<float>()))
                reader.Fail("states", "\"seconds\" of \"" + step.state + "\" must be a number above 0");
            step.seconds = s["seconds"].get<float>();
        }
        _steps.push_back(std::move(step));
    }
    _title = gameObject().Name();
    reader.Optional("title", _title);
    Engine::Ui::Text* label = nullptr;
    reader.Optional("_label", label);
    _label = label;
}

void AnimationShowcase::Start() {
    _animator = gameObject().GetComponent<Engine::Anim::Animator>();
    // Without an animator the steps still advance, with their labels and trace events.
    if (!_animator.Get())
        Engine::Log::Error("no Animator on '" + gameObject().Name() + "' to show", gameObject().Name());
    Show(0);
}

void AnimationShowcase::Update() {
    _elapsed += Engine::Time::deltaTime();
    // A long frame may pass more than one step; each still plays, if only for that frame.
    if (_elapsed >= _steps[_current].seconds) {
        // The surplus is carried over so the rhythm does not drift: with steps of 2 s and 1 s, 2.2
        // s elapsed starts the second step at 0.2 s.
        _elapsed -= _steps[_current].seconds;
        // A surplus that would use up the next step is dropped: 3.4 s leaves 1.4 s, more than the
        // 1 s step lasts, so that step starts at 0. An update thus moves on by one step at most.
        if (_elapsed >= _steps[(_current + 1) % _steps.size()].seconds) _elapsed = 0;
        Show((_current + 1) % _steps.size());
    }
}

void AnimationShowcase::Show(size_t step) {
    _current = step;
    const std::string& state = _steps[step].state;
    Engine::Anim::Animator* animator = _animator.Get();
    // Played from its start, so a list with a single state restarts it every time round.
    if (animator) animator->PlayFromStart(state);
    if (Engine::Ui::Text* label = _label.Get()) label->SetText(_title + "\n" + state);
    Engine::Trace::Emit("showcase_state", {{"object", gameObject().Name()},
                                           {"state", state},
                                           {"blending", animator && animator->IsBlending()}});
}

}  // namespace Brimvale::Dev

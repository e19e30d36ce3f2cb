// Plays the states of the animator on its object one after another, each for a set time, over and
// over, and names the playing state on a label: what the model gallery runs on every model.
//
// Scene settings: "states": [{"state": "Idle", "seconds": 2}, ...] (at least one; seconds above
// 0), "title" (the label's first line, default the object's name), "_label" (an object with a
// text label; optional). Each switch writes the trace event "showcase_state" {object, state}.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace Engine::Anim {
class Animator;
}
namespace Engine::Ui {
class Text;
}

namespace Brimvale::Dev {

class AnimationShowcase : public Engine::Component {
public:
    struct Step {
        std::string state;
        float seconds = 1;
    };

    void Read(Engine::SettingsReader& reader) override;
    void Start() override;
    void Update() override;

    const std::vector<Step>& Steps() const { return _steps; }
    /// The index of the step playing now.
    size_t Current() const { return _current; }

private:
    void Show(size_t step);

    Engine::WeakRef<Engine::Anim::Animator> _animator;
    Engine::WeakRef<Engine::Ui::Text> _label;
    std::string _title;
    std::vector<Step> _steps;
    size_t _current = 0;
    float _elapsed = 0;
};

}  // namespace Brimvale::Dev

// A frames-per-second label: the mean over the last 30 frames of real time (fewer at start).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace Engine::Ui {
class Text;
}

namespace Brimvale::Dev {

class FpsCounter : public Engine::Component {
public:
    static constexpr int kCapacity = 30;

    FpsCounter();

    /// Settings: "_text" (object with a text label).
    void Read(Engine::SettingsReader& reader) override;
    /// Hides the label's object when the developer tools are hidden (see DevTools).
    void Start() override;
    void Update() override;

    /// Records the real duration of the last frame in the ring of the last 30.
    void Sample();
    /// Mean of the recorded durations in seconds; 0 before the first sample.
    float CalcAverage() const;
    /// Shows fps rounded to the nearest integer (halves to the even neighbour).
    void SetText(float fps);

    /// Records a given duration (what Sample does with the last frame's).
    void Sample(float seconds);
    const std::vector<float>& Samples() const { return _samples; }
    Engine::Ui::Text* Label() const { return _text.Get(); }
    void SetLabel(Engine::Ui::Text* text) { _text = text; }

private:
    Engine::WeakRef<Engine::Ui::Text> _text;
    std::vector<float> _samples;
    std::string _sb;
    int _index = 0;
};

}  // namespace Brimvale::Dev

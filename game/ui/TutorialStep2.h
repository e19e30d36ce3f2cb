// Animates a tutorial hint: a hand and a circle under it grow and shrink in a press-and-release
// rhythm, the circle shown from the press until shortly into the release, on game time, forever.
#pragma once

#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Image.h"

namespace Brimvale::UI {

class TutorialStep2 : public Engine::Component {
public:
    /// Settings: "_handScale1", "_handScale2", "_circleScale1", "_circleScale2" (scales at the end
    /// of the press and of the release), "_duration1", "_duration2" (s, press and release),
    /// "_duration1_hideCircle" (s, read and kept for the authored data), "_duration2_showCircle"
    /// (s into the release at which the circle goes off), "_delay1" (s between press and release),
    /// "_delay2" (s at the end of each loop), "_ease1", "_ease2" (easing names), "_hand" (object),
    /// "_circle" (an object with an image).
    void Read(Engine::SettingsReader& reader) override;
    void Start() override;
    void OnDestroy() override;

    /// Builds and starts the sequence.
    void Tween();
    /// Rewinds and kills the running sequence, then builds it again.
    void RestartTween();

    /// One loop of the sequence, in seconds.
    float LoopDuration() const;
    Engine::Tween::Sequence CurrentSequence() const { return _sequence; }

private:
    float _handScale1 = 1;
    float _handScale2 = 1;
    float _circleScale1 = 1;
    float _circleScale2 = 1;
    float _duration1 = 0;
    float _duration1_hideCircle = 0;
    float _duration2 = 0;
    float _duration2_showCircle = 0;
    float _delay1 = 0;
    float _delay2 = 0;
    Engine::Tween::Ease _ease1 = Engine::Tween::Ease::Linear;
    Engine::Tween::Ease _ease2 = Engine::Tween::Ease::Linear;
    Engine::Transform* _hand = nullptr;
    Engine::WeakRef<Engine::Ui::Image> _circle;
    Engine::Tween::Sequence _sequence;
};

}  // namespace Brimvale::UI

// Animates a tutorial hint: a hand swipes from one point to another, growing towards the middle of
// the swipe, while a circle blinks under it; then the hand goes back. On game time, forever.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"

namespace Brimvale::UI {

class TutorialStep3 : public Engine::Component {
public:
    /// Settings: "_duration1" (s, the swipe, above 0), "_duration1_hideCircle" (s after the
    /// swipe starts at which the circle shows, and before it ends at which it hides), "_duration2"
    /// (s, the return), "_handScale1" (scale at the middle of the swipe), "_handScale1_EaseIn",
    /// "_handScale1_EaseOut", "_ease1", "_ease2" (easing names), "_hand", "_hand_p0", "_hand_p1",
    /// "_circle" (objects).
    void Read(Engine::SettingsReader& reader) override;
    void Start() override;
    void OnDestroy() override;

    /// Builds and starts the sequence (the hand's scale now is the one it returns to).
    void Tween();
    /// Rewinds and kills the running sequence, then builds it again.
    void RestartTween();

    Engine::Tween::Sequence CurrentSequence() const { return _sequence; }

private:
    float _duration1 = 1;
    float _duration1_hideCircle = 0;
    float _duration2 = 0;
    float _handScale1 = 1;
    Engine::Tween::Ease _handScale1_EaseIn = Engine::Tween::Ease::Linear;
    Engine::Tween::Ease _handScale1_EaseOut = Engine::Tween::Ease::Linear;
    Engine::Tween::Ease _ease1 = Engine::Tween::Ease::Linear;
    Engine::Tween::Ease _ease2 = Engine::Tween::Ease::Linear;
    Engine::Transform* _hand = nullptr;
    Engine::Transform* _hand_p0 = nullptr;
    Engine::Transform* _hand_p1 = nullptr;
    Engine::Transform* _circle = nullptr;
    Engine::Tween::Sequence _sequence;
};

}  // namespace Brimvale::UI

/*
 * Start builds one looping sequence from the settings, and its steps are placed at absolute times
 * counted from the loop's start. The press begins at 0 and the release at the press duration plus
 * the first delay, with the hand and circle scaled by parallel tweens. The circle's image is
 * switched by callbacks on the same timeline. LoopDuration works out the same timing separately,
 * so a change to the layout in Tween must be made there too.
 */
#include "game/ui/TutorialStep2.h"

#include <algorithm>
#include <utility>

#include "engine/scene/GameObject.h"
#include "engine/scene/SettingsReader.h"
#include "engine/tween/EaseSetting.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"

namespace Brimvale::UI {

namespace Tween = Engine::Tween;

void TutorialStep2::Read(Engine::SettingsReader& reader) {
    reader.Field("_handScale1", _handScale1);
    reader.Field("_handScale2", _handScale2);
    reader.Field("_circleScale1", _circleScale1);
    reader.Field("_circleScale2", _circleScale2);
    reader.Field("_duration1", _duration1);
    reader.Optional("_duration1_hideCircle", _duration1_hideCircle);
    reader.Field("_duration2", _duration2);
    reader.Field("_duration2_showCircle", _duration2_showCircle);
    reader.Field("_delay1", _delay1);
    reader.Field("_delay2", _delay2);
    const std::pair<const char*, float> times[] = {{"_duration1", _duration1},
                                                   {"_duration2", _duration2},
                                                   {"_duration2_showCircle", _duration2_showCircle},
                                                   {"_delay1", _delay1},
                                                   {"_delay2", _delay2}};
    // Runs after the fields are read, and names the offending field in the failure.
    for (const auto& [field, value] : times)
        if (value < 0) reader.Fail(field, "must not be negative");
    // A loop that takes no time would repeat endlessly within one frame.
    if (_duration1 + _delay1 + _duration2 + _delay2 <= 0)
        reader.Fail("_duration1", "the press, release and pauses must last longer than 0 together");
    Tween::ReadEase(reader, "_ease1", _ease1);
    Tween::ReadEase(reader, "_ease2", _ease2);
    reader.Reference("_hand", _hand);
    reader.Reference("_circle", _circle);
}

void TutorialStep2::Start() {
    Tween();
}

void TutorialStep2::OnDestroy() {
    _sequence.Kill();
    _sequence.Reset();
}

float TutorialStep2::LoopDuration() const {
    const float t1 = _duration1 + _delay1;
    // The circle may go off after the release has ended, so the later of the two closes the loop.
    // With press 0.3, first delay 0.2, release 0.4, circle 0.6 and last delay 0.5, the release
    // starts at 0.5, the later end is 1.1 and the loop lasts 1.6 seconds.
    return std::max(t1 + _duration2, t1 + _duration2_showCircle) + _delay2;
}

void TutorialStep2::Tween() {
    Engine::Transform* hand = _hand;
    Engine::Ui::Image* circle = _circle.Get();
    // Without both the hand and the circle no sequence is built, and the hint stays still.
    if (!hand || !circle) return;
    Engine::Transform& circleTransform = circle->transform();
    // The callbacks hold a weak reference, so one that fires after the image is gone does nothing.
    Engine::WeakRef<Engine::Ui::Image> circleRef = _circle;
    auto circleOn = [circleRef](bool on) {
        return [circleRef, on] {
            if (Engine::Ui::Image* c = circleRef.Get()) c->SetEnabled(on);
        };
    };
    // A press of 0.3 and a delay of 0.2 put the release at 0.5.
    const float t1 = _duration1 + _delay1;
    _sequence = Tween::NewSequence();
    _sequence.Insert(0, Tween::Scale(*hand, _handScale1, _duration1).SetEase(_ease1))
        .Insert(0, Tween::Scale(circleTransform, _circleScale1, _duration1).SetEase(_ease1))
        .InsertCallback(0, circleOn(true))
        .Insert(t1, Tween::Scale(*hand, _handScale2, _duration2).SetEase(_ease2))
        .Insert(t1, Tween::Scale(circleTransform, _circleScale2, _duration2).SetEase(_ease2))
        .InsertCallback(t1 + _duration2_showCircle, circleOn(false));
    // The pause closes the loop, after whichever of the above ends last.
    _sequence.AppendInterval(_delay2);
    _sequence.SetLoops(Tween::Infinite, Tween::LoopType::Restart)
        .SetUpdate(Tween::UpdateType::Game)
        .SetLink(*this);
}

void TutorialStep2::RestartTween() {
    // Rewinding comes before the kill so that the new press starts from the original scales and
    // not from wherever the old loop had got to.
    _sequence.Rewind();
    _sequence.Kill();
    _sequence.Reset();
    Tween();
}

}  // namespace Brimvale::UI

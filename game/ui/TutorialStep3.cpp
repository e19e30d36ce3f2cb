/*
 * One looping sequence moves the hand from the first point to the second and back, with scale
 * tweens and circle callbacks laid over the outward move. Both end points and the hand's resting
 * scale are sampled when Tween runs, so later changes to them are not followed until RestartTween
 * builds the sequence again.
 */
#include "game/ui/TutorialStep3.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/SettingsReader.h"
#include "engine/tween/EaseSetting.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"

namespace Brimvale::UI {

namespace Tween = Engine::Tween;

void TutorialStep3::Read(Engine::SettingsReader& reader) {
    reader.Field("_duration1", _duration1);
    if (!(_duration1 > 0)) reader.Fail("_duration1", "must be above 0");
    reader.Field("_duration1_hideCircle", _duration1_hideCircle);
    // Past half, the hide would come before the show. With a swipe of 1 second, 0.2 shows the
    // circle at 0.2 and hides it at 0.8, but 0.7 would hide it at 0.3 and show it at 0.7.
    if (_duration1_hideCircle < 0 || _duration1_hideCircle > _duration1 / 2)
        reader.Fail("_duration1_hideCircle", "must lie between 0 and half of _duration1");
    reader.Field("_duration2", _duration2);
    // Zero is allowed here: the swipe is longer than 0, so the loop still takes time.
    if (_duration2 < 0) reader.Fail("_duration2", "must not be negative");
    reader.Field("_handScale1", _handScale1);
    Tween::ReadEase(reader, "_handScale1_EaseIn", _handScale1_EaseIn);
    Tween::ReadEase(reader, "_handScale1_EaseOut", _handScale1_EaseOut);
    Tween::ReadEase(reader, "_ease1", _ease1);
    Tween::ReadEase(reader, "_ease2", _ease2);
    reader.Reference("_hand", _hand);
    reader.Reference("_hand_p0", _hand_p0);
    reader.Reference("_hand_p1", _hand_p1);
    reader.Reference("_circle", _circle);
}

void TutorialStep3::Start() {
    Tween();
}

void TutorialStep3::OnDestroy() {
    _sequence.Kill();
    _sequence.Reset();
}

namespace {
// World position of a transform, laid out first when it is an interface object.
Engine::Vector3 PlacedPosition(Engine::Transform& t) {
    // The layout must run before the read, or the position could be one from before the rectangle
    // was placed.
    if (auto* rect = t.gameObject().GetComponent<Engine::Ui::RectTransform>()) rect->Frame();
    return t.Position();
}
}  // namespace

void TutorialStep3::Tween() {
    Engine::Transform* hand = _hand;
    Engine::Transform* p0 = _hand_p0;
    Engine::Transform* p1 = _hand_p1;
    if (!hand || !p0 || !p1 || !_circle) return;
    // Read before any tween touches the hand, as this is the scale the second half of the swipe
    // returns to.
    const Engine::Vector3 s0 = hand->LocalScale();
    const Engine::Vector3 from = PlacedPosition(*p0);
    const Engine::Vector3 to = PlacedPosition(*p1);
    Engine::WeakRef<Engine::GameObject> circleRef = &_circle->gameObject();
    auto circleOn = [circleRef](bool on) {
        return [circleRef, on] {
            if (Engine::GameObject* c = circleRef.Get()) c->SetActive(on);
        };
    };
    const float half = _duration1 / 2;
    _sequence = Tween::NewSequence();
    // With a swipe of 1 and a return of 0.5, the hand grows until 0.5, shrinks back by 1 and is at
    // the first point again at 1.5, where the loop restarts.
    _sequence.Insert(0, Tween::Move(*hand, to, _duration1).From(from, true).SetEase(_ease1))
        .Insert(0, Tween::Scale(*hand, _handScale1, half).SetEase(_handScale1_EaseIn))
        .InsertCallback(0, circleOn(false))
        .Insert(half, Tween::Scale(*hand, s0, half).SetEase(_handScale1_EaseOut))
        .InsertCallback(_duration1_hideCircle, circleOn(true))
        .InsertCallback(_duration1 - _duration1_hideCircle, circleOn(false))
        .Insert(_duration1, Tween::Move(*hand, from, _duration2).SetEase(_ease2));
    _sequence.SetLoops(Tween::Infinite, Tween::LoopType::Restart)
        .SetUpdate(Tween::UpdateType::Game)
        .SetLink(*this);
}

void TutorialStep3::RestartTween() {
    // The rewind must precede the new build: Tween takes the hand's current scale as its resting
    // scale, and a kill in mid-swipe would leave it enlarged.
    _sequence.Rewind();
    _sequence.Kill();
    _sequence.Reset();
    Tween();
}

}  // namespace Brimvale::UI

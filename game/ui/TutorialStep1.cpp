/*
 * Waypoints become a list of positions once, in Awake, and one endless tween then carries the hand
 * along them. Enabling builds that tween or resumes it, and disabling rewinds and pauses it rather
 * than killing it. RestartTween reuses the stored positions, so waypoints moved after Awake do not
 * change the path.
 */
#include "game/ui/TutorialStep1.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/SettingsReader.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"

namespace Brimvale::UI {

namespace Tween = Engine::Tween;

void TutorialStep1::Read(Engine::SettingsReader& reader) {
    reader.Optional("_speed", _speed);
    // Written as a negation so that NaN is refused as well as 0 and negatives.
    if (!(_speed > 0)) reader.Fail("_speed", "must be above 0");
    reader.Field("_waypoints", _waypoints);
    if (_waypoints.size() < 2) reader.Fail("_waypoints", "needs at least two waypoints");
    for (const auto& w : _waypoints)
        if (!w) reader.Fail("_waypoints", "every waypoint must name an interface object");
    reader.Reference("_hand", _hand);
}

void TutorialStep1::Awake() {
    _pathPoints.clear();
    for (const auto& w : _waypoints) {
        Engine::Ui::RectTransform* rect = w.Get();
        // A waypoint that is gone is skipped, so the path can end up shorter than the list Read
        // accepted; Tween checks the count again.
        if (!rect) continue;
        // Laying the rectangle out places its transform on the canvas before it is read.
        rect->Frame();
        _pathPoints.push_back(rect->gameObject().transform().Position());
    }
}

void TutorialStep1::OnEnable() {
    if (_tween.IsActive())
        _tween.Play();
    else
        Tween();
}

void TutorialStep1::OnDisable() {
    if (!_tween) return;
    _tween.Rewind();
    _tween.Pause();
}

void TutorialStep1::OnDestroy() {
    _tween.Kill();
    _tween.Reset();
}

void TutorialStep1::Tween() {
    Engine::Ui::RectTransform* hand = _hand.Get();
    if (!hand || _pathPoints.size() < 2) return;
    Tween::PathOptions options;
    options.resolution = 10;
    // The duration follows from path length and speed: 20 units at speed 5 take 4 seconds a lap.
    _tween = Tween::PathAtSpeed(hand->gameObject().transform(), _pathPoints, _speed, options)
                 .SetEase(Engine::Tween::Ease::Linear)
                 .SetUpdate(Tween::UpdateType::Real)
                 .SetLoops(Tween::Infinite, Tween::LoopType::Restart)
                 .SetLink(*this);
}

void TutorialStep1::RestartTween() {
    _tween.Rewind();
    _tween.Kill();
    _tween.Reset();
    Tween();
}

}  // namespace Brimvale::UI

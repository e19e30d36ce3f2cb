/*
 * Taps are stored as time stamps, Update recomputes the meter from them each frame, and Hide turns
 * the last meter value into a wave radius. Start subscribes to the level start, which resets the
 * meter and attaches to the player's signals, so the bridge must be filled before a level starts.
 * One bag of subscriptions lasts as long as the component, the other for one finish run. Stamps
 * and meter both use unscaled time, so slow motion does not change what a tap is worth.
 */
#include "game/finish/TapFastView.h"

#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/di/Container.h"
#include "engine/rx/Scheduler.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SettingsReader.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/camera/TimeController.h"
#include "game/core/configs/FinishConfig.h"
#include "game/session/IPlayerController.h"
#include "game/session/LevelScenesBridge.h"
#include "game/session/RuntimeGameState.h"
#include "game/waves/WavesManager.h"

namespace Brimvale {

namespace Tween = Engine::Tween;
using Engine::Time;

void TapFastView::Read(Engine::SettingsReader& r) {
    r.Field("_valueRange", _parts.valueRange);
    r.Field("_waveRadiusRange", _parts.waveRadiusRange);
    r.Field("_tapValue", _parts.tapValue);
    r.Field("_tapLifetime", _parts.tapLifetime);
    r.Field("_handTweenAddon", _parts.handTweenAddon);
    r.Field("_handTweenDuration", _parts.handTweenDuration);
    r.Reference("_button", _parts.button);
    r.Reference("_fill", _parts.fill);
    r.Reference("_hand", _parts.hand);
    // The waves manager takes no radius below 2; a lifetime of 0 would divide by zero.
    if (_parts.waveRadiusRange.x < 2 || _parts.waveRadiusRange.y < 2)
        r.Fail("_waveRadiusRange", "both ends must be 2 or more");
    if (_parts.waveRadiusRange.x > _parts.waveRadiusRange.y)
        r.Fail("_waveRadiusRange", "the smallest radius (x) must not be above the largest (y)");
    // The negated test also rejects NaN.
    if (!(_parts.tapLifetime > 0)) r.Fail("_tapLifetime", "must be more than 0");
    if (!(_parts.handTweenDuration > 0)) r.Fail("_handTweenDuration", "must be more than 0");
}

void TapFastView::Inject(Engine::Di::Container& c) {
    _bridge = &c.Resolve<LevelScenesBridge>();
    _runtimeGameState = &c.Resolve<RuntimeGameState>();
    _finishConfig = &c.Resolve<Configs::FinishConfig>();
}

void TapFastView::SetDependencies(LevelScenesBridge* bridge, RuntimeGameState* state,
                                  const Configs::FinishConfig* finish) {
    _bridge = bridge;
    _runtimeGameState = state;
    _finishConfig = finish;
}

void TapFastView::Start() {
    // The run state must be set before Start runs, by Inject or SetDependencies; without it no
    // level start is heard and only a direct call to Attach connects the signals.
    if (_runtimeGameState)
        _lifetimeDisposables += _runtimeGameState->OnLevelStarted.Subscribe([this] { OnLevelStarted(); });
    if (auto* button = _parts.button.Get())
        _lifetimeDisposables += button->OnClick.Subscribe([this] { Tap(); });
    // The hint pulses on real time, so the finish slow motion does not slow it.
    if (auto* hand = _parts.hand.Get())
        _handTween = Tween::Scale(hand->transform(), 1 + _parts.handTweenAddon, _parts.handTweenDuration)
                         .SetLoops(Tween::Infinite, Tween::LoopType::Yoyo)
                         .SetUpdate(Tween::UpdateType::Real)
                         .SetLink(*this);
}

void TapFastView::OnDestroy() {
    _levelDisposables.Clear();
    _lifetimeDisposables.Clear();
    // The pulse loops without end, so it has to be stopped explicitly.
    _handTween.Kill();
}

void TapFastView::OnLevelStarted() {
    _fillAmount = 0;
    _taps.clear();
    // Attach clears this bag too, but a level without a player never gets there, and the previous
    // level's hide timer must not fire into this one.
    _levelDisposables.Clear();
    if (auto* fill = _parts.fill.Get()) fill->SetFillAmount(0);
    // A level without a player (a test scene, a gallery) has no finish run to attach to.
    if (_bridge && _bridge->PlayerController)
        Attach(_bridge->PlayerController->OnFinishJump, _bridge->PlayerController->OnFinishWave);
}

void TapFastView::Attach(Engine::Signal<>& onFinishJump, Engine::Signal<>& onFinishWave) {
    _levelDisposables.Clear();
    _levelDisposables += onFinishJump.Subscribe([this] { OnFinishJump(); });
    // The hide time is game time: the slow motion that starts with the leap stretches it.
    _levelDisposables += onFinishJump.Subscribe([this] {
        // The wait counts from the leap, not from attaching. At half speed a hide time of 1 s
        // keeps the button up for 2 real seconds; without a configuration the wait is 0.
        const double delay = _finishConfig ? _finishConfig->HideUiTime : 0.0;
        _levelDisposables += Engine::Scheduler::Delay(delay, [this] { Hide(); });
    });
    _levelDisposables += onFinishWave.Subscribe([this] { Hide(); });
}

void TapFastView::OnFinishJump() {
    ShowButton(true);
    if (auto* time = Controllers::TimeController::Instance()) time->StartFinishSequence();
}

void TapFastView::Tap() {
    // Expired stamps stay in the list until the next level start; Meter skips them, and Hide
    // reports the full count.
    _taps.push_back(Time::unscaledTime());
}

// With tapValue 0.3 and lifetime 0.6, a tap adds 0 at first, 0.225 at 0.15 s, its peak of 0.3 at
// 0.3 s, and 0 again at 0.6 s. The sum is not clamped and can pass 1. A bump averages two thirds
// of its peak, so steady tapping at r taps per second holds about 0.12 r, and filling the meter
// takes a little over 8 taps per second.
float TapFastView::Meter(const std::vector<double>& taps, double now, float tapValue, float lifetime) {
    float sum = 0;
    for (double t : taps) {
        const double age = now - t;
        // The bump is already 0 at this age, so dropping the tap causes no jump in the meter.
        if (age > lifetime) continue;
        const float x = static_cast<float>(age / lifetime);
        sum += (1 - x) * (x * (tapValue * 4));
    }
    return sum;
}

int TapFastView::RadiusFor(float fill, Engine::Vector2 valueRange, Engine::Vector2Int radiusRange) {
    // For values 0.1 to 0.9 and radii 6 to 18, a fill of 0.3 gives t = 0.25 and radius 9; a fill
    // of 0 gives 6, and 1 or more gives 18.
    const float t = Engine::Math::InverseLerp(valueRange.x, valueRange.y, fill);
    return Engine::Math::RoundToInt(static_cast<float>(radiusRange.x) +
                                    static_cast<float>(radiusRange.y - radiusRange.x) * t);
}

void TapFastView::Update() {
    // Once full the meter holds its value until the next level start.
    if (_fillAmount >= 1) return;
    _fillAmount = Meter(_taps, Time::unscaledTime(), _parts.tapValue, _parts.tapLifetime);
    if (auto* fill = _parts.fill.Get()) fill->SetFillAmount(_fillAmount);
}

void TapFastView::Hide() {
    // This is the fill as of the last Update; later taps do not count.
    const int radius = RadiusFor(_fillAmount, _parts.valueRange, _parts.waveRadiusRange);
    if (auto* waves = Waves::WavesManager::Instance()) waves->Radius = radius;
    Engine::Trace::Emit("tap_fast", {{"fill", _fillAmount}, {"radius", radius}, {"taps", _taps.size()}});
    ShowButton(false);
    // Cleared last, because Hide usually runs inside a callback that this bag holds.
    _levelDisposables.Clear();
}

void TapFastView::ShowButton(bool show) {
    if (auto* button = _parts.button.Get()) button->gameObject().SetActive(show);
}

}  // namespace Brimvale

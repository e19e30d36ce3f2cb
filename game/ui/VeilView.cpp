/*
 * Fades one image in and out around a level change, in two halves joined by the game controller. A
 * change request starts StartVeil, whose completed fade tells the controller to change the level;
 * the load signal then runs OnLevelLoaded, which schedules the fade-out. Both halves share _tween
 * and _pendingFadeOut and clear them before starting, so a newer half replaces the older one.
 */
#include "game/ui/VeilView.h"

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/rx/Scheduler.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SettingsReader.h"
#include "engine/tween/EaseSetting.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "game/session/GameController.h"

namespace Brimvale::UI {

namespace Tween = Engine::Tween;

void VeilView::Read(Engine::SettingsReader& r) {
    r.Field("_duration", _duration);
    Tween::ReadEase(r, "_ease", _ease);
    r.Reference("_veil", _veil);
    // Negated rather than written as `< 0`, so that NaN, which fails every comparison, is refused
    // too. Zero is allowed.
    if (!(_duration >= 0)) r.Fail("_duration", "must be 0 or more");
}

void VeilView::OnEnable() {
    // Takes over the state the scene gave the image's object, so a veil that is already active
    // does not report "shown" again at the first Show(true).
    if (auto* veil = _veil.Get()) _shown = veil->gameObject().ActiveSelf();
    GameController* game = GameController::Instance();
    if (!game) {
        Engine::Log::Warning("no game controller: the veil does not follow level loads", gameObject().Name(),
                             TypeName());
        return;
    }
    _lifetimeDisposables += game->OnLevelLoaded.Subscribe([this] { OnLevelLoaded(); });
    // Only the registered veil covers a level change (a second one is refused).
    _lifetimeDisposables += game->OnLevelChangeRequested.Subscribe([this](bool openNextLevel) {
        if (Instance() == this) StartVeil(openNextLevel);
    });
}

void VeilView::OnDisable() {
    // Only the signals are dropped here, so that the next OnEnable does not subscribe twice. The
    // fade and the waiting fade-out are left to OnDestroy.
    _lifetimeDisposables.Clear();
}

void VeilView::OnDestroy() {
    _tween.Kill();
    _pendingFadeOut.Dispose();
    _lifetimeDisposables.Clear();
    MonoSingleton::OnDestroy();
}

float VeilView::Alpha() const {
    auto* veil = _veil.Get();
    return veil ? veil->GetColor().a : 0.0f;
}

void VeilView::SetAlpha(float alpha) {
    if (auto* veil = _veil.Get()) {
        Engine::Color c = veil->GetColor();
        c.a = alpha;
        veil->SetColor(c);
    }
}

void VeilView::Show(bool show) {
    // The object is switched even when _shown already agrees; only the trace event is limited to
    // real changes.
    if (auto* veil = _veil.Get()) veil->gameObject().SetActive(show);
    if (show == _shown) return;
    _shown = show;
    Engine::Trace::Emit("screen", {{"name", "VeilView"}, {"shown", show}});
}

void VeilView::StartVeil(bool openNextLevel) {
    _tween.Kill();
    // A fade-out still waiting for its frame would uncover the screen in the middle of this fade.
    _pendingFadeOut.Dispose();
    Show(true);
    // While it comes in the veil takes the touches, so nothing under it is pressed a second time.
    if (auto* veil = _veil.Get()) veil->SetRaycastTarget(true);
    // Starts from 0 whatever alpha an interrupted fade left behind. With the default 0.35 s and
    // linear easing, alpha is 0.5 after 0.175 s.
    auto fade =
        Tween::To<float>([this] { return Alpha(); }, [this](float a) { SetAlpha(a); }, 1.0f, _duration)
            .From(0.0f)
            .SetEase(_ease)
            .SetLink(*this);
    // Copied before the callback is attached, so that the callback can tell its own fade from a
    // later one in _tween.
    Tween::Handle handle = fade;
    fade.OnComplete([this, handle, openNextLevel] {
        // Let go before the controller is called, because the level change may lead to
        // OnLevelLoaded, which sets _tween itself. The comparison leaves a newer fade's handle
        // alone.
        if (_tween == handle) _tween.Reset();
        Engine::Trace::Emit("veil_covered", {{"next", openNextLevel}});
        GameController* game = GameController::Instance();
        if (!game) {
            Engine::Log::Warning("no game controller: the veil has no level to change", gameObject().Name(),
                                 TypeName());
            return;
        }
        if (openNextLevel)
            game->OpenNextLevel();
        else
            game->RestartLevel();
    });
    _tween = handle;
}

void VeilView::OnLevelLoaded() {
    // Two loads in quick succession leave one fade-out, because the second cancels both the
    // running fade and the waiting one. No StartVeil is needed beforehand, so a first load is
    // uncovered in the same way.
    _tween.Kill();
    _pendingFadeOut.Dispose();
    Show(true);
    // The new level plays from its first frame: touches pass through the veil as it clears.
    if (auto* veil = _veil.Get()) {
        veil->SetColor(Engine::Color(0, 0, 0, 1));
        veil->SetRaycastTarget(false);
    }
    // _tween stays empty until the next frame; until then only this subscription can call the
    // fade-out off.
    _pendingFadeOut = Engine::Scheduler::NextFrame([this] {
        auto fade =
            Tween::To<float>([this] { return Alpha(); }, [this](float a) { SetAlpha(a); }, 0.0f, _duration)
                .From(1.0f)
                .SetEase(_ease)
                .SetLink(*this);
        Tween::Handle handle = fade;
        // Once clear, the image's object is switched off, not just left transparent.
        fade.OnComplete([this, handle] {
            if (_tween == handle) _tween.Reset();
            Show(false);
        });
        _tween = handle;
    });
}

}  // namespace Brimvale::UI

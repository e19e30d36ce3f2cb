/*
 * Mirrors the SDK's current ad onto a panel by polling: OnEnable and each Update call Refresh,
 * which sets the panel, texts and close button from what the SDK reports. Taps go straight to the
 * SDK, and what they change shows at a later Refresh.
 */
#include "game/analytics/SimulatedAdView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Trace.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SettingsReader.h"
#include "engine/services/AdsSdk.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

using Engine::Services::AdFormat;
using Engine::Services::AdsSdk;

void SimulatedAdView::Read(Engine::SettingsReader& reader) {
    Engine::GameObject* panel = nullptr;
    reader.Reference("_panel", panel);
    _panel = panel;
    reader.Reference("_title", _title);
    reader.Reference("_countdown", _countdown);
    reader.Reference("_closeButton", _closeButton);
    reader.Optional("_body", _body);
}

void SimulatedAdView::OnEnable() {
    // The flag pairs attach with detach: a repeated enable adds no second surface.
    if (!_attached) AdsSdk::AttachSurface();
    _attached = true;
    if (auto* b = _closeButton.Get()) _lifetimeDisposables += b->OnClick.Subscribe([] { AdsSdk::CloseAd(); });
    if (auto* b = _body.Get()) _lifetimeDisposables += b->OnClick.Subscribe([] { AdsSdk::ClickAd(); });
    Refresh();
}

void SimulatedAdView::OnDisable() {
    _lifetimeDisposables.Clear();
    if (_attached) AdsSdk::DetachSurface();
    _attached = false;
}

void SimulatedAdView::Update() {
    Refresh();
}

int SimulatedAdView::ShownSeconds(double secondsLeft) {
    // Rounds up, so 4.2 gives 5; the small subtraction keeps 5.0000001 from giving 6, and an
    // unfinished ad at 0 still gives 1.
    return std::max(1, static_cast<int>(std::ceil(secondsLeft - 1e-6)));
}

std::string SimulatedAdView::CountdownText(bool rewarded, double secondsLeft, bool finished) {
    if (finished) return rewarded ? "Reward earned!" : "Thanks for watching";
    return (rewarded ? "Reward in " : "Close in ") + std::to_string(ShownSeconds(secondsLeft)) + " s";
}

void SimulatedAdView::Refresh() {
    std::optional<Engine::Services::AdPresentation> ad = AdsSdk::Presenting();
    bool shown = ad.has_value();
    if (shown != _shown) {
        _shown = shown;
        Engine::Trace::Emit("screen", {{"name", "SimulatedAdView"}, {"shown", shown}});
    }
    if (auto* panel = _panel.Get(); panel && panel->ActiveSelf() != shown) panel->SetActive(shown);
    if (!ad) {
        // Real values are 0 or more, so -1 makes the next ad write its text even if it begins on
        // the same line.
        _countdownShown = -1;
        return;
    }
    bool rewarded = ad->format != AdFormat::Interstitial;
    if (auto* t = _title.Get()) t->SetText(rewarded ? "Rewarded video" : "Advertisement");
    // The line changes once a second: made only then.
    const int line = ((ad->finished ? 0 : ShownSeconds(ad->secondsLeft)) * 2 + rewarded) * 2 + ad->finished;
    // The number packs seconds, kind and finished flag: a rewarded ad at 5 s gives (5 * 2 + 1) * 2
    // + 0 = 22, and once finished 3.
    if (auto* t = _countdown.Get(); t && line != _countdownShown) {
        _countdownShown = line;
        t->SetText(CountdownText(rewarded, ad->secondsLeft, ad->finished));
    }
    if (auto* b = _closeButton.Get()) {
        b->SetInteractable(ad->closable);
        b->gameObject().SetActive(ad->closable);
    }
}

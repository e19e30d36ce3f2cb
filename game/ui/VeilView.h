// The full-screen black veil over level changes: when the game controller asks for a level change it
// fades in, then has the controller open the next level or restart this one, and fades out again
// once the new level has loaded.
#pragma once

#include "engine/core/Object.h"
#include "engine/rx/Subscription.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Handle.h"
#include "game/core/MonoSingleton.h"

namespace Engine::Ui {
class Image;
}

namespace Brimvale::UI {

class VeilView : public Utilities::MonoSingleton<VeilView> {
public:
    /// Settings: "_duration" (s of game time of each fade, 0 or more), "_ease" (easing name),
    /// "_veil" (the image that covers the screen; its object is shown and hidden).
    void Read(Engine::SettingsReader& reader) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// Fades the veil in from clear; at the end the game controller opens the next level (true)
    /// or restarts the current one (false). A fade already running is replaced, so only the
    /// newest request changes the level.
    void StartVeil(bool openNextLevel);
    /// Covers the screen at once and fades out from the next frame. The veil takes touches only
    /// while it fades in.
    void OnLevelLoaded();

    bool IsShown() const { return _shown; }
    bool IsFading() const { return _tween.IsActive(); }

private:
    void Show(bool show);
    float Alpha() const;
    void SetAlpha(float alpha);

    float _duration = 0.35f;
    Engine::Tween::Ease _ease = Engine::Tween::Ease::Linear;
    Engine::WeakRef<Engine::Ui::Image> _veil;
    Engine::SubscriptionBag _lifetimeDisposables;
    Engine::Tween::Handle _tween;
    // The fade-out waiting for the frame after a level load; a new fade-in cancels it.
    Engine::Subscription _pendingFadeOut;
    bool _shown = false;
};

}  // namespace Brimvale::UI

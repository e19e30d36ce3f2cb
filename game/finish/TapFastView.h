// The tap-fast meter of the finish leap: while the character is in the air a tap button shows,
// every tap adds a short bump to a fill meter, and when the button goes the meter's level picks the
// radius of the level's final wave. Lives in the main scene and attaches to each level's player.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/di/Interfaces.h"
#include "engine/rx/Signal.h"
#include "engine/rx/Subscription.h"
#include "engine/scene/Component.h"
#include "engine/tween/Handle.h"

namespace Engine::Ui {
class Button;
class Image;
}  // namespace Engine::Ui

namespace Brimvale {

class LevelScenesBridge;
class RuntimeGameState;
namespace Configs {
struct FinishConfig;
}

class TapFastView : public Engine::Component, public Engine::Di::IInjectable {
public:
    /// Settings: "_valueRange" ([x, y]: meter values that give the smallest and the largest
    /// radius), "_waveRadiusRange" ([x, y] cells, both at least 2, x not above y), "_tapValue"
    /// (peak of one tap's bump), "_tapLifetime" (s of real time one tap counts, > 0),
    /// "_handTweenAddon" (extra scale of the hand hint at its peak), "_handTweenDuration" (s of one
    /// half-pulse, > 0), "_button" (an object with a button, shown and hidden as a whole),
    /// "_fill" (a filled image showing the meter) and "_hand" (the image of the hand hint).
    void Read(Engine::SettingsReader& reader) override;
    /// Takes the bridge, the run state and the finish configuration from the project container.
    void Inject(Engine::Di::Container& container) override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    /// Resets the meter for a new level and attaches to the bridge's player controller, when the
    /// level has one.
    void OnLevelStarted();
    /// Attaches the finish run's two signals: the leap opens the meter; whichever comes first of
    /// the final wave and the leap plus the configured hide time closes it. Replaces an earlier one.
    void Attach(Engine::Signal<>& onFinishJump, Engine::Signal<>& onFinishWave);
    /// Shows the tap button and starts the finish slow motion.
    void OnFinishJump();
    /// Picks the final radius from the meter, hands it to the waves manager and hides the button.
    void Hide();
    /// A tap now (real time).
    void Tap();

    /// The meter's value from the tap stamps at real time `now`: the sum over the taps younger than
    /// `lifetime` of the bump 4 * tapValue * x * (1 - x), x being the tap's age over `lifetime`.
    static float Meter(const std::vector<double>& taps, double now, float tapValue, float lifetime);
    /// The radius for a meter value: its place in `valueRange` (clamped, 0 for an empty range)
    /// picks a whole number of cells in `radiusRange`, halves going to the even neighbour.
    static int RadiusFor(float fill, Engine::Vector2 valueRange, Engine::Vector2Int radiusRange);

    float FillAmount() const { return _fillAmount; }
    const std::vector<double>& Taps() const { return _taps; }
    /// The meter's tuning and objects, as the scene settings of the same names (with a leading
    /// "_") give them.
    struct Parts {
        Engine::Vector2 valueRange{0.1f, 0.9f};
        Engine::Vector2Int waveRadiusRange{6, 18};
        float tapValue = 0.3f;
        float tapLifetime = 0.6f;
        float handTweenAddon = 0.2f;
        float handTweenDuration = 0.35f;
        Engine::WeakRef<Engine::Ui::Button> button;
        Engine::WeakRef<Engine::Ui::Image> fill;
        Engine::WeakRef<Engine::Ui::Image> hand;
    };
    /// For views built in code (tests); takes effect at once.
    void SetParts(const Parts& parts) { _parts = parts; }
    /// For views without a container (tests): any of them may be null.
    void SetDependencies(LevelScenesBridge* bridge, RuntimeGameState* state,
                         const Configs::FinishConfig* finish);

private:
    void ShowButton(bool show);

    Parts _parts;
    LevelScenesBridge* _bridge = nullptr;
    RuntimeGameState* _runtimeGameState = nullptr;
    const Configs::FinishConfig* _finishConfig = nullptr;
    Engine::SubscriptionBag _lifetimeDisposables;
    // The current finish run's subscriptions; the first close clears them, so the other close never comes.
    Engine::SubscriptionBag _levelDisposables;
    std::vector<double> _taps;
    float _fillAmount = 0;
    Engine::Tween::Handle _handTween;
};

}  // namespace Brimvale

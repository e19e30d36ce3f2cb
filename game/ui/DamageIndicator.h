// Flashes an image (fade in, then out, on game time) every time the character's health drops.
// Attached to each new level's player at its load.
#pragma once

#include <optional>
#include "engine/ui/Image.h"

#include "engine/core/Object.h"
#include "engine/di/Interfaces.h"
#include "engine/rx/Subscription.h"
#include "engine/scene/Component.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Sequence.h"

namespace Brimvale {
class LevelScenesBridge;
}

namespace Brimvale::UI {

class DamageIndicator : public Engine::Component, public Engine::Di::IInjectable {
public:
    /// Settings: "_duration1", "_duration2" (s, fade in and fade out), "_ease1", "_ease2" (easing
    /// names), "_image" (an object with an image; enabled only while a flash runs).
    void Read(Engine::SettingsReader& reader) override;
    void Inject(Engine::Di::Container& container) override;
    void Start() override;
    void OnDestroy() override;

    void OnHealthChanged(int health);
    void OnLevelLoaded();

    bool Flashing() const { return _sequence.has_value(); }

    /// The flash's tuning and image, as the scene settings of the same names (with a leading "_")
    /// give them, and the bridge the container hands in.
    struct Parts {
        float duration1 = 0.1f;
        float duration2 = 0.4f;
        Engine::Tween::Ease ease1 = Engine::Tween::Ease::OutQuad;
        Engine::Tween::Ease ease2 = Engine::Tween::Ease::InQuad;
        Engine::WeakRef<Engine::Ui::Image> image;
        LevelScenesBridge* bridge = nullptr;
    };
    /// For indicators built in code (no container).
    void SetParts(const Parts& parts) { _parts = parts; }

private:
    Parts _parts;
    Engine::SubscriptionBag _lifetimeDisposables;
    Engine::SubscriptionBag _levelDisposables;
    std::optional<Engine::Tween::Sequence> _sequence;
    int _healthPrev = 0;
};

}  // namespace Brimvale::UI

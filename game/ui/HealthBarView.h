// The character's health bar: a fill at current health / maximum health, attached to each new
// level's player at its load.
#pragma once

#include "engine/core/Object.h"
#include "engine/di/Interfaces.h"
#include "engine/rx/Subscription.h"
#include "engine/scene/Component.h"
#include "engine/ui/Image.h"

namespace Brimvale {
class LevelScenesBridge;
}

namespace Brimvale::UI {

class HealthBarView : public Engine::Component, public Engine::Di::IInjectable {
public:
    /// Settings: "_fill" (a filled image).
    void Read(Engine::SettingsReader& reader) override;
    void Inject(Engine::Di::Container& container) override;
    void Start() override;
    void OnDestroy() override;

    void SetFill();
    void OnLevelLoaded();

    /// For views built in code (no container).
    void SetBridge(LevelScenesBridge* bridge) { _bridge = bridge; }
    void SetFillImage(Engine::Ui::Image* fill) { _fill = fill; }

private:
    Engine::WeakRef<Engine::Ui::Image> _fill;
    LevelScenesBridge* _bridge = nullptr;
    Engine::SubscriptionBag _lifetimeDisposables;
    Engine::SubscriptionBag _levelDisposables;
};

}  // namespace Brimvale::UI

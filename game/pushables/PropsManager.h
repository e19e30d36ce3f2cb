// Keeps the props of the current level for the waves; emptied when the level closes. One in the
// main scene; the newest instance wins.
#pragma once

#include <vector>

#include "engine/rx/Subscription.h"
#include "game/core/MonoSingleton.h"

namespace Brimvale::Waves {
class PushableBase;
}

namespace Brimvale::Props {

class PropsManager : public Utilities::MonoSingletonNoCheck<PropsManager> {
public:
    /// The props booked in the current level, in booking order (deactivated ones too).
    std::vector<Waves::PushableBase*> Props;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    /// Adds a prop once.
    void Book(Waves::PushableBase& prop);
    /// Takes out a prop that is being destroyed.
    void Unbook(Waves::PushableBase& prop);

private:
    Engine::SubscriptionBag _lifetimeDisposables;
};

}  // namespace Brimvale::Props

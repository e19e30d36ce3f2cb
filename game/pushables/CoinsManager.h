// The coins of one level: the placed coins not yet collected (which waves reach through the
// pushable sets) and the dropping of coins by dying enemies and props. One per level scene,
// created by the level's container.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/di/Interfaces.h"
#include "game/pushables/CoinView.h"
#include "game/pushables/ECoinType.h"

namespace Brimvale::Waves {
class PushableBase;
}

namespace Brimvale::Coins {

class CoinsManager : public Engine::Di::IInjectable,
                     public Engine::Di::IInitializable,
                     public Engine::Di::IDisposable {
public:
    ~CoinsManager() override;

    /// The level's placed coins not yet collected, in booking order.
    std::vector<Waves::PushableBase*> Coins;

    /// The coin factory of the level container.
    void Inject(Engine::Di::Container& container) override;
    /// Offers `Coins` to the waves.
    void Initialize() override;
    /// Withdraws `Coins` from the waves (when this manager's level goes).
    void Dispose() override;

    /// Adds a coin once.
    void Book(CoinView& coin);
    void Unbook(CoinView& coin);
    /// Drops a coin at `position`: a new coin of `coinType`, turned by a random angle and
    /// collected at once, so it is counted in this frame and its rise is only the visible part.
    /// The seam for every dropper: props pass FromProp, dying enemies FromEnemy.
    CoinView* Spawn(Engine::Vector3 position, Configs::ECoinType coinType);

    /// Expires when this manager is destroyed (its container goes before the level's objects).
    std::weak_ptr<const void> Life() const { return _life; }

private:
    std::shared_ptr<const int> _life = std::make_shared<const int>(0);
    CoinView::Factory* _coinsFactory = nullptr;
    bool _offered = false;
};

}  // namespace Brimvale::Coins

#include "game/pushables/CoinsManager.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <vector>

#include "engine/core/Random.h"
#include "engine/di/Container.h"
#include "engine/scene/GameObject.h"
#include "game/waves/PushableSets.h"

namespace Brimvale::Coins {

using Waves::EPushableKind;
using Waves::PushableSets;

namespace {
// The manager whose coins the waves see: the newest level's.
CoinsManager* g_offered = nullptr;
}  // namespace

CoinsManager::~CoinsManager() {
    // The registered source captures this manager, so it has to be withdrawn before the list goes;
    // after an earlier Dispose this returns at once.
    Dispose();
}

void CoinsManager::Inject(Engine::Di::Container& container) {
    _coinsFactory = container.TryResolve<CoinView::Factory>();
}

void CoinsManager::Initialize() {
    g_offered = this;
    _offered = true;
    PushableSets::SetSource(EPushableKind::Coin,
                            [this] { return std::span<Waves::PushableBase* const>(Coins); });
    // The coins of the first drops, made now rather than in play (the factory hands them out again).
    constexpr int kReadyCoins = 4;
    if (!_coinsFactory) return;
    try {
        std::vector<CoinView*> made;
        for (int i = 0; i < kReadyCoins; ++i)
            made.push_back(_coinsFactory->Create(Configs::ECoinType::FromEnemy));
        for (CoinView* coin : made) coin->Rest();
    } catch (const std::exception&) {
        // A level that cannot make coins says so at its first drop (Spawn).
    }
}

void CoinsManager::Dispose() {
    if (!_offered) return;
    _offered = false;
    if (g_offered != this) return;  // a newer level's manager has taken over
    g_offered = nullptr;
    PushableSets::SetSource(EPushableKind::Coin, {});
}

void CoinsManager::Book(CoinView& coin) {
    if (std::find(Coins.begin(), Coins.end(), &coin) == Coins.end()) Coins.push_back(&coin);
}

void CoinsManager::Unbook(CoinView& coin) {
    std::erase(Coins, static_cast<Waves::PushableBase*>(&coin));
}

CoinView* CoinsManager::Spawn(Engine::Vector3 position, Configs::ECoinType coinType) {
    if (!_coinsFactory) throw std::logic_error("CoinsManager has no coin factory: the level binds none");
    CoinView* coin = _coinsFactory->Create(coinType);
    coin->transform().SetPosition(position);
    coin->Rotate(Engine::Random::Range(0.0f, 360.0f));
    coin->Collect();
    return coin;
}

}  // namespace Brimvale::Coins

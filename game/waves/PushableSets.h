// Where the waves manager finds the living pushables: one set per kind, collected in the order
// enemies, props, coins. The owner of a set (the enemies manager, the props manager, the level's
// coins manager) installs a source that returns its set, in the set's own order, and removes it
// (an empty function) when it goes away. A kind without a source has no pushables.
#pragma once

#include <functional>
#include <span>

namespace Brimvale::Waves {

class PushableBase;

enum class EPushableKind { Enemy = 0, Prop = 1, Coin = 2 };

class PushableSets {
public:
    using Source = std::function<std::span<PushableBase* const>()>;
    static constexpr int KindCount = 3;

    static void SetSource(EPushableKind kind, Source source);
    /// The living pushables of a kind; valid until the set changes (pushes change it only after
    /// the collection of a wave has finished).
    static std::span<PushableBase* const> Get(EPushableKind kind);
    /// "enemy", "prop" or "coin" (the trace's push kinds). Throws std::out_of_range otherwise.
    static const char* KindName(EPushableKind kind);
};

}  // namespace Brimvale::Waves

// A timeline of tweens and callbacks placed at absolute times. Playing it forward starts, moves and
// ends its parts in time order; a restarting loop first puts every part back to its start state, in
// reverse order, so the earliest part's start value is the one left showing.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/detail/TweenCore.h"

namespace Engine::Tween::Detail {

class SequenceCore final : public TweenCore {
public:
    SequenceCore();

    /// Places a part; the caller has checked that it may join.
    void Insert(double at, std::shared_ptr<TweenCore> part);
    void InsertCallback(double at, Callback callback);
    /// Lengthens the sequence by an empty stretch.
    void AppendInterval(double seconds);
    /// Length of one pass (loops and delay excluded).
    double Length() const { return duration; }
    /// Where the most recent part, interval or callback was placed (Join puts the next one there).
    double LastStart() const { return _lastStart; }

protected:
    void Render(double prevActive, double active) override;
    void OnRewind() override;
    void Release() override;

private:
    struct Entry {
        double at;
        std::shared_ptr<TweenCore> part;  // or, when empty, a callback
        Callback callback;
    };
    void Place(Entry entry);
    /// Moves every part from sequence time `from` to `to` (-1: from before the start).
    void PlayRange(double from, double to);
    void RewindParts();
    /// Sequence time shown at `local` seconds into loop `loop`.
    double Timeline(int64_t loop, double local) const;

    std::vector<Entry> _entries;  // by time, in insertion order among equal times
    double _lastStart = 0;
};

}  // namespace Engine::Tween::Detail

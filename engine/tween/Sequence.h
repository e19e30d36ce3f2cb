// Handle to a sequence: tweens and callbacks on one timeline, placed one after another or at
// absolute times, with one delay, loop setting and clock for the whole. Build it in the frame it is
// created; it cannot change once it has started. Adding a part that cannot join (an empty, running,
// ended or endless tween, one already in a sequence, or the sequence itself) throws std::logic_error.
#pragma once

#include <functional>
#include <memory>

#include "engine/tween/Handle.h"

namespace Engine::Tween {

namespace Detail {
class SequenceCore;
}

class Sequence : public HandleOps<Sequence> {
public:
    Sequence() = default;
    explicit Sequence(std::shared_ptr<Detail::SequenceCore> core);

    /// At the current end of the sequence.
    Sequence& Append(const Handle& tween);
    /// At the same time as the part, interval or callback placed last (at 0 when there is none).
    Sequence& Join(const Handle& tween);
    /// At `at` seconds from the sequence's start, whatever was placed before.
    Sequence& Insert(float at, const Handle& tween);
    /// An empty stretch at the end.
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(Callback callback);
    Sequence& InsertCallback(float at, Callback callback);

private:
    Detail::SequenceCore* Editable() const;
    void Place(double at, const Handle& tween);
};

}  // namespace Engine::Tween

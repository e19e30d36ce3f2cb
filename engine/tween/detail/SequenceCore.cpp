/*
 * Plays a list of timed parts and callbacks as one tween. Render turns active time into a loop and
 * a timeline position, splits an update that crosses loop ends into separate ranges, and gives
 * each to PlayRange. Parts are moved to absolute positions through GotoPosition, whereas callbacks
 * fire when a range passes their time. A start of -1 stands for a time before the first entry.
 */
#include "engine/tween/detail/SequenceCore.h"

#include <algorithm>
#include <utility>

namespace Engine::Tween::Detail {
namespace {
// Loops a single update may play through; a longer stall skips the loops in between.
constexpr int64_t kMaxLoopsPerUpdate = 64;
}  // namespace

SequenceCore::SequenceCore() {
    // A sequence's own clock runs evenly; its parts carry their easings.
    ease = Ease::Linear;
}

void SequenceCore::Place(Entry entry) {
    // The upper bound puts an entry behind those already at the same time, so equal times keep
    // their insertion order.
    const auto it = std::upper_bound(_entries.begin(), _entries.end(), entry.at,
                                     [](double at, const Entry& e) { return at < e.at; });
    _lastStart = entry.at;
    _entries.insert(it, std::move(entry));
}

void SequenceCore::Insert(double at, std::shared_ptr<TweenCore> part) {
    duration = static_cast<float>(std::max<double>(duration, at + part->FullDuration()));
    part->SetParent(this);
    Place({at, std::move(part), nullptr});
}

void SequenceCore::InsertCallback(double at, Callback callback) {
    duration = static_cast<float>(std::max<double>(duration, at));
    Place({at, nullptr, std::move(callback)});
}

void SequenceCore::AppendInterval(double seconds) {
    // After an interval, the last start is where the gap begins: adding 1 second to a 2-second
    // sequence gives a last start of 2 and a duration of 3.
    _lastStart = duration;
    duration = static_cast<float>(duration + std::max(0.0, seconds));
}

double SequenceCore::Timeline(int64_t loop, double local) const {
    const double d = duration;
    // Odd loops run mirrored: 1 second into loop 1 of a 4-second yoyo shows timeline position 3.
    if (loopType == LoopType::Yoyo && (loop & 1)) local = d - local;
    if (ease == Ease::Linear || d <= 0) return local;
    return d * Evaluate(ease, static_cast<float>(local / d));
}

void SequenceCore::Render(double prevActive, double active) {
    const double d = duration;
    if (d <= 0) {
        // A sequence without length has just one instant to play, so it is shown on the first
        // render and not again.
        if (prevActive < 0) PlayRange(-1, 0);
        return;
    }
    int64_t loop = 0, prevLoop = 0;
    double local = 0, prevLocal = 0;
    LoopPosition(active, loop, local);
    const double to = Timeline(loop, local);
    double from = -1;
    if (prevActive >= 0) {
        LoopPosition(prevActive, prevLoop, prevLocal);
        from = Timeline(prevLoop, prevLocal);
    }
    if (loop == prevLoop) {
        PlayRange(from, to);
        return;
    }
    if (active < prevActive) {
        // Backwards across loops happens only under a parent that rewinds: start over.
        RewindParts();
        PlayRange(-1, to);
        return;
    }
    // Each loop crossed is played out in turn. With a length of 2, going from 1.5 to 4.5 plays 1.5
    // to 2, all of loop 1, then loop 2 up to 0.5.
    PlayRange(from, Timeline(prevLoop, d));
    for (int64_t k = std::max(prevLoop + 1, loop - kMaxLoopsPerUpdate); k <= loop && IsAlive(); ++k) {
        const double end = Timeline(k, k < loop ? d : local);
        if (loopType == LoopType::Restart) {
            RewindParts();
            PlayRange(-1, end);
        } else {
            // A yoyo loop begins where the previous one ended, so the parts need no rewind.
            PlayRange(Timeline(k, 0), end);
        }
    }
}

void SequenceCore::PlayRange(double from, double to) {
    if (to >= from) {
        for (size_t i = 0; i < _entries.size() && IsAlive(); ++i) {
            const Entry& e = _entries[i];
            if (e.part) {
                // Parts ignore `from`: GotoPosition clamps a target past the part's end and
                // returns early when nothing has changed.
                if (to >= e.at) e.part->GotoPosition(to - e.at);
            } else if (from < e.at && e.at <= to) {
                Invoke(e.callback);
            }
        }
        return;
    }
    for (size_t i = _entries.size(); i-- > 0 && IsAlive();) {
        const Entry& e = _entries[i];
        if (e.part) {
            // Parts that have not run are left alone, and the others stop at their own start.
            if (e.part->HasRun()) e.part->GotoPosition(std::max(to - e.at, 0.0));
        } else if (to <= e.at && e.at < from) {
            Invoke(e.callback);
        }
    }
}

void SequenceCore::RewindParts() {
    for (size_t i = _entries.size(); i-- > 0;)
        if (_entries[i].part) _entries[i].part->Rewind();
}

void SequenceCore::OnRewind() {
    RewindParts();
}

void SequenceCore::Release() {
    // GotoPosition does not end a part that reaches its end, which lets later loops replay it.
    // Parts still alive are ended here.
    for (Entry& e : _entries)
        if (e.part) e.part->Kill();
    _entries.clear();
}

}  // namespace Engine::Tween::Detail

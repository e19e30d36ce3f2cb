/*
 * Builds a timeline by handing tweens, intervals and callbacks to the SequenceCore that the handle
 * shares. Edits first ask Editable for that core, and tweens must then pass the checks in Place
 * before they are inserted. On an empty or killed handle an edit does nothing, yet the calls still
 * chain.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "engine/tween/detail/SequenceCore.h"

namespace Engine::Tween {

Sequence::Sequence(std::shared_ptr<Detail::SequenceCore> core) : HandleOps(std::move(core)) {}

// HasRun is tested first, so a sequence that has run throws even when it is no longer alive; null
// is left for an empty handle or one killed before it ran.
Detail::SequenceCore* Sequence::Editable() const {
    auto* seq = static_cast<Detail::SequenceCore*>(_core.get());
    if (seq && seq->HasRun()) throw std::logic_error("Tween: a sequence cannot change once it has started");
    return seq && seq->IsAlive() ? seq : nullptr;
}

void Sequence::Place(double at, const Handle& tween) {
    Detail::SequenceCore* seq = Editable();
    if (!seq) return;
    const std::shared_ptr<Detail::TweenCore>& part = tween._core;
    if (!part) throw std::logic_error("Tween: an empty handle cannot join a sequence");
    // Walks up through the parents, so an enclosing sequence, which would close a loop, is refused
    // as well as the sequence itself.
    for (const Detail::TweenCore* p = seq; p; p = p->Parent())
        if (p == part.get()) throw std::logic_error("Tween: a sequence cannot contain itself");
    if (part->IsNested()) throw std::logic_error("Tween: the tween already belongs to a sequence");
    if (!part->IsAlive()) throw std::logic_error("Tween: an ended tween cannot join a sequence");
    if (part->HasRun()) throw std::logic_error("Tween: a running tween cannot join a sequence");
    if (std::isinf(part->FullDuration()))
        throw std::logic_error("Tween: an endless tween cannot join a sequence");
    // A negative time becomes 0, so Insert(-0.5f, t) places t at the start.
    seq->Insert(std::max(0.0, at), part);
}

Sequence& Sequence::Append(const Handle& tween) {
    if (auto* seq = Editable()) Place(seq->Length(), tween);
    return *this;
}

Sequence& Sequence::Join(const Handle& tween) {
    if (auto* seq = Editable()) Place(seq->LastStart(), tween);
    return *this;
}

Sequence& Sequence::Insert(float at, const Handle& tween) {
    Place(at, tween);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (auto* seq = Editable()) seq->AppendInterval(seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(Callback callback) {
    if (auto* seq = Editable()) seq->InsertCallback(seq->Length(), std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(float at, Callback callback) {
    if (auto* seq = Editable()) seq->InsertCallback(std::max(0.0f, at), std::move(callback));
    return *this;
}

}  // namespace Engine::Tween

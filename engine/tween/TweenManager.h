// Runs tweens. The frame loop calls Update once per frame, after the per-frame updates; game-time
// tweens advance by the scaled delta, real-time ones by the unscaled delta.
//
// Timing rules:
// - A tween's clock starts in the frame it is created: created before the frame's Update, it is not
//   advanced in that first Update (a tween without delay shows its start value there); created in
//   an earlier frame, or during an Update (in a callback), it advances from the next Update on.
// - Tweens advance in creation order, so of two tweens writing one value the newer one wins.
// - A tween whose linked object has been destroyed is killed, without completion, before it moves.
// Cost: Update touches each running tween once and allocates nothing in steady state; a tween's
// memory is kept for the next one (detail/CorePool.h) and its callbacks keep small captures inline.
#pragma once

#include <memory>
#include <vector>

#include "engine/tween/detail/TweenCore.h"

namespace Engine::Tween {

class TweenManager {
public:
    /// Makes room for the tweens of play, so that creating them allocates nothing.
    TweenManager();
    /// Kills, without completion, every tween it still runs.
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    /// The manager of the current run (a part of the run's state), which the frame loop updates and
    /// the tween functions use by default.
    static TweenManager& Instance();

    void Update(float scaledDelta, float unscaledDelta);
    /// Kills every tween (with `complete`, completes them first, firing their callbacks).
    void KillAll(bool complete = false);
    /// Tweens and sequences running at the top level (parts of sequences not counted).
    int ActiveCount() const;

    /// Takes a new tween; used by the functions that create tweens.
    void Add(std::shared_ptr<Detail::TweenCore> tween);

private:
    std::vector<std::shared_ptr<Detail::TweenCore>> _tweens;  // in creation order
    std::vector<std::shared_ptr<Detail::TweenCore>> _added;   // created since the last Update began
    bool _updating = false;
};

}  // namespace Engine::Tween

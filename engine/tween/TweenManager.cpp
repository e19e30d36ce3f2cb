#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <utility>

#include "engine/core/CurrentRun.h"
#include "engine/core/Time.h"
#include "engine/tween/detail/CorePool.h"

namespace Engine::Tween {
namespace {
bool Gone(const std::shared_ptr<Detail::TweenCore>& t) {
    return !t->IsAlive() || t->IsNested();
}
// Tweens running at once in busy play (a burst of coins rising, each with two tweens), with room.
constexpr int kTypicalTweens = 32;
}  // namespace

TweenManager::TweenManager() {
    Detail::CorePool::Reserve(kTypicalTweens);
    _tweens.reserve(4 * kTypicalTweens);
    _added.reserve(4 * kTypicalTweens);
}

TweenManager::~TweenManager() {
    // Handles share ownership, so emptying the lists alone could leave tweens alive that nothing
    // advances.
    for (auto& t : _tweens) t->Kill();
    for (auto& t : _added) t->Kill();
}

TweenManager& TweenManager::Instance() {
    return CurrentRun<TweenManager>::Get();
}

void TweenManager::Add(std::shared_ptr<Detail::TweenCore> tween) {
    tween->createdFrame = Time::frameCount();
    tween->createdDuringUpdate = _updating;
    _added.push_back(std::move(tween));
}

void TweenManager::Update(float scaledDelta, float unscaledDelta) {
    if (_updating) return;  // called again from a callback: the outer Update goes on
    _updating = true;
    const double scaled = std::max(0.0f, scaledDelta);
    const double unscaled = std::max(0.0f, unscaledDelta);
    const int64_t frame = Time::frameCount();
    for (auto& t : _added) _tweens.push_back(std::move(t));
    _added.clear();

    // Tweens created from here on wait in _added, so this range stays fixed.
    const size_t count = _tweens.size();
    for (size_t i = 0; i < count; ++i) {
        Detail::TweenCore& t = *_tweens[i];
        if (!t.IsAlive() || t.IsNested()) continue;
        if (t.LinkDead()) {
            t.Kill();
            continue;
        }
        if (t.IsPaused()) continue;
        double dt = t.updateType == UpdateType::Real ? unscaled : scaled;
        if (t.firstUpdatePending) {
            t.firstUpdatePending = false;
            // A step of 0 still goes through Advance, so a tween without delay starts and renders
            // its first value in this frame.
            if (!t.createdDuringUpdate && t.createdFrame == frame) dt = 0;
        }
        t.Advance(dt);
    }
    _updating = false;
    std::erase_if(_tweens, Gone);
}

void TweenManager::KillAll(bool complete) {
    // Completion callbacks may create tweens; those are left running.
    std::vector<std::shared_ptr<Detail::TweenCore>> all = _tweens;
    // The copy holds shared ownership and stays fixed while callbacks add tweens or call KillAll
    // again.
    all.insert(all.end(), _added.begin(), _added.end());
    for (auto& t : all) {
        if (t->IsNested()) continue;
        complete ? t->Complete() : t->Kill();
    }
    // Erasing during an Update would shift the elements its loop is indexing; that Update erases
    // them itself when the loop is done.
    if (!_updating) std::erase_if(_tweens, Gone);
    std::erase_if(_added, Gone);
}

int TweenManager::ActiveCount() const {
    const auto alive = [](const auto& t) { return !Gone(t); };
    return static_cast<int>(std::count_if(_tweens.begin(), _tweens.end(), alive) +
                            std::count_if(_added.begin(), _added.end(), alive));
}

}  // namespace Engine::Tween

/*
 * Builds the core for each kind of tween, hands it to the manager and wraps the same pointer in
 * the handle the caller gets. The core goes to Add first and is moved into the handle last, since
 * a moved-from pointer would leave nothing to add. Rotation tweens reduce to Euler tweens through
 * a pair of wrapped callbacks, and both path forms meet in AddPath once their duration is known.
 */
#include "engine/tween/Tweens.h"

#include <utility>

#include "engine/tween/detail/CatmullRomPath.h"
#include "engine/tween/detail/CorePool.h"
#include "engine/tween/detail/JumpTween.h"
#include "engine/tween/detail/PathTween.h"
#include "engine/tween/detail/SequenceCore.h"

namespace Engine::Tween {

Tweener<Vector3> ToEulerAngles(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                               Vector3 end, float duration, RotateMode mode, TweenManager& manager) {
    auto core =
        Detail::MakeCore<Detail::ValueTween<Vector3>>(std::move(getter), std::move(setter), end, duration);
    // The mode goes in before Add, so the core is fully set up when the manager first sees it.
    core->SetAngles(mode);
    manager.Add(core);
    return Tweener<Vector3>(std::move(core));
}

Tweener<Vector3> RotateTo(std::function<Quaternion()> getter, std::function<void(Quaternion)> setter,
                          Vector3 end, float duration, RotateMode mode, TweenManager& manager) {
    // The tween works on angles, so its start is whatever triple ToEuler gives for the current
    // rotation. One rotation has several such triples, so this may differ from angles the caller
    // wrote earlier.
    auto get = [getter = std::move(getter)] { return Math::ToEuler(getter()); };
    auto set = [setter = std::move(setter)](Vector3 e) { setter(Math::Euler(e)); };
    return ToEulerAngles(std::move(get), std::move(set), end, duration, mode, manager);
}

Handle Jump(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end, float height,
            int jumps, float duration, TweenManager& manager) {
    auto core = Detail::MakeCore<Detail::JumpTween>(std::move(getter), std::move(setter), end, height, jumps,
                                                    duration);
    manager.Add(core);
    return Handle(std::move(core));
}

namespace {
Handle AddPath(std::function<void(Vector3)> setPosition, std::function<void(Quaternion)> orient,
               CatmullRomPath path, float duration, const PathOptions& options, TweenManager& manager) {
    auto core = Detail::MakeCore<Detail::PathTween>(std::move(setPosition), std::move(orient),
                                                    std::move(path), options, duration);
    manager.Add(core);
    return Handle(std::move(core));
}
}  // namespace

Handle Path(std::function<void(Vector3)> setPosition, std::function<void(Quaternion)> orient,
            std::vector<Vector3> points, float duration, const PathOptions& options, TweenManager& manager) {
    return AddPath(std::move(setPosition), std::move(orient),
                   CatmullRomPath(std::move(points), options.resolution), duration, options, manager);
}

Handle PathAtSpeed(std::function<void(Vector3)> setPosition, std::function<void(Quaternion)> orient,
                   std::vector<Vector3> points, float speed, const PathOptions& options,
                   TweenManager& manager) {
    CatmullRomPath path(std::move(points), options.resolution);
    // A path 12 units long at speed 4 takes 3 seconds; a speed of zero or less gives a zero
    // duration instead of a division. The length must be read before the path is moved away below.
    const float duration = speed > 0 ? path.Length() / speed : 0.0f;
    return AddPath(std::move(setPosition), std::move(orient), std::move(path), duration, options, manager);
}

Sequence NewSequence(TweenManager& manager) {
    auto core = Detail::MakeCore<Detail::SequenceCore>();
    manager.Add(core);
    return Sequence(std::move(core));
}

}  // namespace Engine::Tween

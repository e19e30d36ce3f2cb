/*
 * Adapts a Transform to the general tween functions: each tween gets small lambdas that read or
 * write one property, and the handle that comes back passes through Linked. The lambdas hold a
 * plain pointer to the Transform and do not keep it alive. The link covers this, because
 * TweenManager::Update looks at it before advancing a tween and kills the tween once the game
 * object is gone.
 */
#include "engine/tween/TransformTweens.h"

#include <utility>

#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"

namespace Engine::Tween {
namespace {

// The handle is taken by value, but the copy shares the same tween, so the link set here reaches
// the tween the manager runs. Returning T keeps the caller's handle type, such as Tweener<float>.
template <typename T>
T Linked(T handle, Transform& t) {
    handle.SetLink(t.gameObject());
    return handle;
}

// One axis of a position, the others read anew at every step so other motion is kept.
template <Vector3 (Transform::*Get)() const, void (Transform::*Set)(Vector3)>
Tweener<float> MoveAxis(Transform& t, int axis, float end, float duration, TweenManager& m) {
    Transform* tp = &t;
    return Linked(To<float>([tp, axis] { return (tp->*Get)()[axis]; },
                            [tp, axis](float v) {
                                // With the position at (1, 2, 3), axis 1 and v = 5, this writes
                                // (1, 5, 3), so X and Z keep whatever another tween gave them
                                // since the last step.
                                Vector3 p = (tp->*Get)();
                                p[axis] = v;
                                (tp->*Set)(p);
                            },
                            end, duration, m),
                  t);
}

}  // namespace

// Writes all three axes at every step, unlike MoveY. Run together, a MoveY created after this one
// still decides Y, while one created before it is overwritten, since tweens advance in creation
// order.
Tweener<Vector3> Move(Transform& t, Vector3 end, float duration, TweenManager& m) {
    Transform* tp = &t;
    return Linked(To<Vector3>([tp] { return tp->Position(); }, [tp](Vector3 v) { tp->SetPosition(v); }, end,
                              duration, m),
                  t);
}
Tweener<float> MoveY(Transform& t, float end, float duration, TweenManager& m) {
    return MoveAxis<&Transform::Position, &Transform::SetPosition>(t, 1, end, duration, m);
}

Tweener<Vector3> LocalMove(Transform& t, Vector3 end, float duration, TweenManager& m) {
    Transform* tp = &t;
    return Linked(To<Vector3>([tp] { return tp->LocalPosition(); },
                              [tp](Vector3 v) { tp->SetLocalPosition(v); }, end, duration, m),
                  t);
}
Tweener<float> LocalMoveZ(Transform& t, float end, float duration, TweenManager& m) {
    // Axis 2 is Z, read and written through the local pair of accessors, so the parent's own
    // motion is left alone.
    return MoveAxis<&Transform::LocalPosition, &Transform::SetLocalPosition>(t, 2, end, duration, m);
}

// Goes through ToEulerAngles instead of To<Vector3>, because the mode has to be passed along with
// the angles.
Tweener<Vector3> Rotate(Transform& t, Vector3 endEuler, float duration, RotateMode mode, TweenManager& m) {
    Transform* tp = &t;
    return Linked(ToEulerAngles([tp] { return tp->EulerAngles(); },
                                [tp](Vector3 e) { tp->SetEulerAngles(e); }, endEuler, duration, mode, m),
                  t);
}
Tweener<Vector3> LocalRotate(Transform& t, Vector3 endEuler, float duration, RotateMode mode,
                             TweenManager& m) {
    Transform* tp = &t;
    return Linked(ToEulerAngles([tp] { return tp->LocalEulerAngles(); },
                                [tp](Vector3 e) { tp->SetLocalEulerAngles(e); }, endEuler, duration, mode, m),
                  t);
}

Tweener<Vector3> Scale(Transform& t, Vector3 end, float duration, TweenManager& m) {
    Transform* tp = &t;
    return Linked(To<Vector3>([tp] { return tp->LocalScale(); }, [tp](Vector3 s) { tp->SetLocalScale(s); },
                              end, duration, m),
                  t);
}
Tweener<Vector3> Scale(Transform& t, float end, float duration, TweenManager& m) {
    // One number fills the vector: with end = 2, a scale of (1, 2, 3) goes to (2, 2, 2).
    return Scale(t, Vector3{end}, duration, m);
}

Handle Jump(Transform& t, Vector3 end, float height, int jumps, float duration, TweenManager& m) {
    Transform* tp = &t;
    return Linked(Jump([tp] { return tp->Position(); }, [tp](Vector3 p) { tp->SetPosition(p); }, end, height,
                       jumps, duration, m),
                  t);
}

// No getter is passed, so the transform's current position plays no part: it is placed on the path
// wherever it stood before.
Handle Path(Transform& t, std::vector<Vector3> points, float duration, const PathOptions& options,
            TweenManager& m) {
    Transform* tp = &t;
    return Linked(Path([tp](Vector3 p) { tp->SetPosition(p); }, [tp](Quaternion q) { tp->SetRotation(q); },
                       std::move(points), duration, options, m),
                  t);
}
Handle PathAtSpeed(Transform& t, std::vector<Vector3> points, float speed, const PathOptions& options,
                   TweenManager& m) {
    Transform* tp = &t;
    return Linked(
        PathAtSpeed([tp](Vector3 p) { tp->SetPosition(p); }, [tp](Quaternion q) { tp->SetRotation(q); },
                    std::move(points), speed, options, m),
        t);
}

}  // namespace Engine::Tween

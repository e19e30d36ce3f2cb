// Tweens of a Transform: position (world or local, whole or one axis), rotation, scale, jumps and
// paths. Each is linked to the transform's game object, so it is killed, without completion, when
// the object is destroyed and never touches a dead transform.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Handle.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenTypes.h"
#include "engine/tween/Tweener.h"

namespace Engine::Tween {

Tweener<Vector3> Move(Transform& t, Vector3 end, float duration, TweenManager& m = TweenManager::Instance());
Tweener<float> MoveY(Transform& t, float end, float duration, TweenManager& m = TweenManager::Instance());
Tweener<Vector3> LocalMove(Transform& t, Vector3 end, float duration,
                           TweenManager& m = TweenManager::Instance());
Tweener<float> LocalMoveZ(Transform& t, float end, float duration,
                          TweenManager& m = TweenManager::Instance());

/// World rotation to Euler angles in degrees.
Tweener<Vector3> Rotate(Transform& t, Vector3 endEuler, float duration, RotateMode mode = RotateMode::Fast,
                        TweenManager& m = TweenManager::Instance());
Tweener<Vector3> LocalRotate(Transform& t, Vector3 endEuler, float duration,
                             RotateMode mode = RotateMode::Fast, TweenManager& m = TweenManager::Instance());

Tweener<Vector3> Scale(Transform& t, Vector3 end, float duration, TweenManager& m = TweenManager::Instance());
/// Uniform local scale: all three axes go to `end` (each from its own start).
Tweener<Vector3> Scale(Transform& t, float end, float duration, TweenManager& m = TweenManager::Instance());

/// World position to `end` in `jumps` arcs of `height` above the straight line.
Handle Jump(Transform& t, Vector3 end, float height, int jumps, float duration,
            TweenManager& m = TweenManager::Instance());

/// World position along a Catmull-Rom spline through `points`, starting at the first point; with
/// options.lookAhead the world rotation turns to face along the path.
Handle Path(Transform& t, std::vector<Vector3> points, float duration, const PathOptions& options = {},
            TweenManager& m = TweenManager::Instance());
Handle PathAtSpeed(Transform& t, std::vector<Vector3> points, float speed, const PathOptions& options = {},
                   TweenManager& m = TweenManager::Instance());

}  // namespace Engine::Tween

/*
 * Warms the block pool by building a batch of the common cores and dropping them together. The
 * null getters and setters are harmless because these cores are not added to a manager and so do
 * not run.
 */
#include "engine/tween/detail/CorePool.h"

#include <mutex>
#include <vector>

#include "engine/core/Sanitizer.h"
#include "engine/tween/detail/JumpTween.h"
#include "engine/tween/detail/SequenceCore.h"
#include "engine/tween/detail/ValueTween.h"

namespace Engine::Tween::Detail {

void CorePool::Reserve(int count) {
    if (BRIMVALE_ASAN) return;  // the pool keeps nothing there
    static std::mutex mutex;
    static int reserved = 0;
    {
        std::lock_guard lock(mutex);
        // Only a new highest count does any work. After 100, a call with 150 builds 150 of each,
        // since that many must be held at once.
        if (count <= reserved) return;
        reserved = count;
    }
    // Made and let go together, so each leaves a block of its size behind.
    std::vector<std::shared_ptr<TweenCore>> made;
    // Six cores are made per round below.
    made.reserve(static_cast<std::size_t>(count) * 6);
    for (int i = 0; i < count; ++i) {
        made.push_back(MakeCore<ValueTween<float>>(nullptr, nullptr, 0.0f, 0.0f));
        made.push_back(MakeCore<ValueTween<Vector2>>(nullptr, nullptr, Vector2(0), 0.0f));
        made.push_back(MakeCore<ValueTween<Vector3>>(nullptr, nullptr, Vector3(0), 0.0f));
        made.push_back(MakeCore<ValueTween<Color>>(nullptr, nullptr, Color{}, 0.0f));
        made.push_back(MakeCore<SequenceCore>());
        made.push_back(MakeCore<JumpTween>(nullptr, nullptr, Vector3(0), 0.0f, 1, 0.0f));
    }
}

}  // namespace Engine::Tween::Detail

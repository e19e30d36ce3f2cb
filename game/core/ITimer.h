// A pausable countdown on game time.
#pragma once

#include <optional>

namespace Brimvale::Utilities {

// Contract for a countdown that can be queried for readiness and progress, extended, restarted,
// cleared and paused. Set without a value stands for a period without end.
class ITimer {
public:
    virtual ~ITimer() = default;
    virtual bool IsReady() const = 0;
    virtual float Progress() const = 0;
    virtual void Add(float duration) = 0;
    virtual void Set(std::optional<float> duration) = 0;
    virtual void Set(float duration) = 0;
    virtual void SetDuration(float duration) = 0;
    virtual void Reset() = 0;
    virtual void Pause() = 0;
    virtual void Unpause() = 0;
};

}  // namespace Brimvale::Utilities

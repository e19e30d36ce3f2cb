// Timer on engine game time (slows with the time scale). New timers are ready with progress 1.
#pragma once

#include <optional>

#include "game/core/ITimer.h"

namespace Brimvale::Utilities {

class Timer : public ITimer {
public:
    bool IsReady() const override;
    float Progress() const override;
    void Add(float duration) override;
    /// No value: the period never ends (never ready, progress stays 0).
    void Set(std::optional<float> duration) override;
    void Set(float duration) override;
    void SetDuration(float duration) override;
    void Reset() override;
    void Pause() override;
    void Unpause() override;

    /// The pause stamp while paused, otherwise the current game time.
    double PausableTime() const;
    /// The current game time, read as a single-precision value.
    double Time() const;

private:
    double _t_Bgn = 0;
    double _t_End = 0;
    std::optional<double> _t_Paused;
    double _duration = 0;
};

}  // namespace Brimvale::Utilities

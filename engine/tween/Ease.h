// Easing curves: map a tween's linear progress in [0, 1] to the eased progress. Every curve starts
// at 0 and ends at 1; Back and Elastic overshoot in between.
#pragma once

#include <optional>
#include <string_view>

namespace Engine::Tween {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

/// The easing of every tween that is not given one: quick start, gentle stop.
inline constexpr Ease DefaultEase = Ease::OutQuad;

/// Eased progress for linear progress t. t is not clamped, so callers decide what lies outside [0, 1].
float Evaluate(Ease ease, float t);

/// The curve named `name` as written in data files ("OutQuad", "InOutSine", "Linear"; letter case is
/// ignored), or nothing for an unknown name.
std::optional<Ease> ParseEase(std::string_view name);
/// The canonical name of a curve ("OutQuad"), the inverse of ParseEase.
std::string_view EaseName(Ease ease);

}  // namespace Engine::Tween

// A value over a particle's life: a few keys (normalised age 0..1, value), linear in between and
// flat beyond the ends. Used for size (float) and colour (Color) over lifetime; an empty curve
// means "no change" (1, or white).
#pragma once

#include <algorithm>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"

namespace Engine::Render {

template <typename T>
struct ParticleKey {
    float t = 0;
    T value{};
};

template <typename T>
class ParticleCurve {
public:
    ParticleCurve() = default;
    /// Keys in any order; they are sorted by time.
    explicit ParticleCurve(std::vector<ParticleKey<T>> keys) : _keys(std::move(keys)) {
        std::stable_sort(_keys.begin(), _keys.end(), [](const auto& a, const auto& b) { return a.t < b.t; });
    }

    T Evaluate(float t) const {
        if (_keys.empty()) return Neutral();
        if (t <= _keys.front().t) return _keys.front().value;
        for (size_t i = 1; i < _keys.size(); ++i) {
            const ParticleKey<T>& b = _keys[i];
            if (t > b.t) continue;
            const ParticleKey<T>& a = _keys[i - 1];
            const float span = b.t - a.t;
            return Mix(a.value, b.value, span > 0 ? (t - a.t) / span : 1.0f);
        }
        return _keys.back().value;
    }

private:
    static T Neutral() {
        if constexpr (std::is_same_v<T, Color>) {
            return Color{1, 1, 1, 1};
        } else {
            return T(1);
        }
    }
    static T Mix(const T& a, const T& b, float f) {
        if constexpr (std::is_same_v<T, Color>) {
            return Color{a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f,
                         a.a + (b.a - a.a) * f};
        } else {
            return a + (b - a) * f;
        }
    }

    std::vector<ParticleKey<T>> _keys;
};

using ParticleGradient = ParticleCurve<Color>;

}  // namespace Engine::Render

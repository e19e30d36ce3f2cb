/*
 * Gives the waves their shared configuration and the angular test that decides what a wave covers.
 * IsOnSector works on whole cells and builds on Angle.
 */
#include "game/waves/WaveMath.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "game/core/ConfigRefs.h"

namespace Brimvale::Waves {

const Configs::WaveConfig& WaveMath::WaveConfig() {
    ConfigRefs* refs = ConfigRefs::Instance();
    if (!refs || !refs->WaveConfig)
        throw std::logic_error("WaveMath: no ConfigRefs with a WaveConfig is loaded");
    return *refs->WaveConfig;
}

float WaveMath::Angle(Engine::Vector2 from, Engine::Vector2 to) {
    float denominator = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denominator < 1e-15f) return 0.0f;
    // Rounding can push the quotient just past 1, where acos would return NaN.
    float cosine = std::clamp(glm::dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(cosine) * 57.29578f;
}

bool WaveMath::IsOnSector(const Configs::WaveConfig& config, int radius, Engine::Vector2Int waveCenter,
                          std::optional<Engine::Vector2> waveDir, Engine::Vector2Int cubePos,
                          bool biggerAngleAtCenter, float& dirDeviation, float& proximity) {
    Engine::Vector2 d(static_cast<float>(cubePos.x - waveCenter.x),
                      static_cast<float>(cubePos.y - waveCenter.y));
    float a = waveDir ? Angle(*waveDir, d) : 0.0f;
    float nearRadius = config.NearRadius_p * static_cast<float>(radius);
    proximity = nearRadius != 0.0f ? std::clamp(1.0f - glm::length(d) / nearRadius, 0.0f, 1.0f) : 0.0f;
    float t = biggerAngleAtCenter ? 1.0f - proximity : 1.0f;
    // The added 1 is a margin of one degree. With Angle 60 and AngleNear 180, the half angle is 91
    // at the centre (t = 0) and 31 from the near radius outward (t = 1).
    float halfAngle = (config.AngleNear + (config.Angle - config.AngleNear) * t) / 2.0f + 1.0f;
    dirDeviation = a / halfAngle;
    return a < halfAngle;
}

}  // namespace Brimvale::Waves

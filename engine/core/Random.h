// The one shared random source of the process. Seeded from the command line in headless runs so that
// two runs with the same seed write the same trace.
#pragma once

#include <cstdint>
#include <random>

namespace Engine {

class Random {
public:
    static void Seed(uint32_t seed);
    /// Uniform float in [min, max], both ends included.
    static float Range(float min, float max);
    /// Uniform int in [min, max) (max excluded); min when max <= min.
    static int Range(int min, int max);
    /// Uniform float in [0, 1].
    static float Value();
    static std::mt19937& Generator();
};

}  // namespace Engine

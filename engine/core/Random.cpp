/*
 * Draws floats and ints from one generator that the whole process shares, so each draw shifts what
 * later ones return.
 */
#include "engine/core/Random.h"

namespace Engine {
namespace {
std::mt19937 g_rng{0x5eed1234u};
}

void Random::Seed(uint32_t seed) {
    g_rng.seed(seed);
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 gives exact 0 and exact 1 as possible results.
    uint32_t bits = g_rng() >> 8;
    return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1u);
}

float Random::Range(float min, float max) {
    return min + (max - min) * Value();
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // The distribution includes both its ends: Range(0, 3) draws from 0 to 2.
    std::uniform_int_distribution<int> d(min, max - 1);
    return d(g_rng);
}

std::mt19937& Random::Generator() {
    return g_rng;
}

}  // namespace Engine

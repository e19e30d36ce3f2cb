// A 32-bit xorshift generator (shifts 13, 17, 5): cheap, reproducible per-cube random numbers.
#pragma once

#include <bit>
#include <cstdint>

namespace Brimvale::ECS {

struct XorShiftRandom {
    uint32_t State = 1;  // never 0: a zero state stays zero

    XorShiftRandom() = default;
    /// A zero seed is replaced by 1. The generator is stepped once after seeding.
    explicit XorShiftRandom(uint32_t seed) : State(seed != 0 ? seed : 1u) { Step(); }

    void Step() {
        State ^= State << 13;
        State ^= State >> 17;
        State ^= State << 5;
    }
    /// A float in [0, 1) in steps of 2^-23, made from the state before stepping it.
    float NextFloat() {
        const float f = std::bit_cast<float>(0x3F800000u | (State >> 9)) - 1.0f;
        Step();
        return f;
    }
};

}  // namespace Brimvale::ECS

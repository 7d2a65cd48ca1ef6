#pragma once
// A RandomSource with a fixed seed: the same seed gives the same numbers on every platform.
#include <cstdint>
#include <random>

#include "engine/core/RandomSource.h"

namespace engine {

class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(std::uint32_t seed = 5489u);

    float Range(float min, float max) override;
    /// Returns min when the range is empty.
    int RangeInt(int min, int maxExclusive) override;

    void Reseed(std::uint32_t seed);

private:
    std::mt19937 m_engine;
};

}  // namespace engine

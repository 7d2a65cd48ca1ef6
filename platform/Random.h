#pragma once
// The game's random source: seedable (--seed, tests), one generator for the whole run.
#include <cstdint>
#include <random>

#include "engine/core/RandomSource.h"

namespace platform {

class Random final : public engine::RandomSource {
public:
    explicit Random(std::uint64_t seed = std::random_device{}()) : m_engine(seed) {}
    void Seed(std::uint64_t seed) { m_engine.seed(seed); }
    float Range(float min, float max) override;
    int RangeInt(int min, int maxExclusive) override;

    /// The run's shared generator.
    static Random& Shared();

private:
    std::mt19937_64 m_engine;
};

}  // namespace platform

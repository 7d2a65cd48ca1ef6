#pragma once
// The run's random source: seedable (--seed, tests), the same sequence on every platform.
#include "engine/core/SeededRandom.h"

namespace platform {

class Random {
public:
    /// One generator for the whole run, seeded from the system until told otherwise.
    static engine::SeededRandom& Shared();

    Random() = delete;
};

}  // namespace platform

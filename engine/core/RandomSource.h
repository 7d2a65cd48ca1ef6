#pragma once
// Where gameplay randomness comes from. Injected, so tests and replays can pin the sequence.

namespace engine {

class RandomSource {
public:
    virtual ~RandomSource() = default;

    /// Uniform in [min, max].
    virtual float Range(float min, float max) = 0;
    /// Uniform integer in [min, maxExclusive).
    virtual int RangeInt(int min, int maxExclusive) = 0;
};

}  // namespace engine

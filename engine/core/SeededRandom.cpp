#include "engine/core/SeededRandom.h"

namespace engine {

SeededRandom::SeededRandom(std::uint32_t seed) : m_engine(seed) {}

void SeededRandom::Reseed(std::uint32_t seed) {
    m_engine.seed(seed);
}

// The standard distributions differ between library vendors, so the mapping from raw 32-bit draws is
// done here to keep sequences identical everywhere.
float SeededRandom::Range(float min, float max) {
    const double unit = static_cast<double>(m_engine()) / 4294967295.0;
    return static_cast<float>(min + (static_cast<double>(max) - min) * unit);
}

int SeededRandom::RangeInt(int min, int maxExclusive) {
    if (maxExclusive <= min) {
        return min;
    }
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    const std::uint64_t offset = (static_cast<std::uint64_t>(m_engine()) * span) >> 32;
    return static_cast<int>(min + static_cast<std::int64_t>(offset));
}

}  // namespace engine

#include "platform/Random.h"

namespace platform {

float Random::Range(float min, float max) {
    if (!(max > min)) return min;
    return std::uniform_real_distribution<float>(min, max)(m_engine);
}

int Random::RangeInt(int min, int maxExclusive) {
    if (maxExclusive <= min + 1) return min;
    return std::uniform_int_distribution<int>(min, maxExclusive - 1)(m_engine);
}

Random& Random::Shared() {
    static Random shared;
    return shared;
}

}  // namespace platform

/*
 * Builds the generator on the first call; later calls return that same object.
 */
#include "platform/Random.h"

#include <random>

namespace platform {

engine::SeededRandom& Random::Shared() {
    static engine::SeededRandom shared(std::random_device{}());
    return shared;
}

}  // namespace platform

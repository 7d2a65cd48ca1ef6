#pragma once
// The app booted for a benchmark as the program boots it: resources found beside the program,
// a fresh data folder of the benchmark's own, quiet logs, 360 x 640, a fixed seed.
#include <memory>
#include <string>

#include "boot/Boot.h"

namespace bench {

/// Null when the app cannot start; a null backend stands in when none is given.
std::unique_ptr<Boot> StartApp(std::unique_ptr<engine::RenderBackend> backend, const std::string& dataName,
                               std::uint32_t seed = 1234);

}  // namespace bench

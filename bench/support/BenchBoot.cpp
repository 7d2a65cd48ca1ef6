/*
 * Starts the app with fixed settings so that benchmark runs begin alike. It empties the named
 * folder under the system's temporary directory before booting, so nothing saved by an earlier run
 * carries over; two programs using the same name at once would share that folder.
 */
#include "bench/support/BenchBoot.h"

#include <filesystem>

#include "bench/support/BenchResources.h"
#include "engine/core/Log.h"
#include "engine/render/NullBackend.h"

namespace bench {

std::unique_ptr<Boot> StartApp(std::unique_ptr<engine::RenderBackend> backend, const std::string& dataName,
                               std::uint32_t seed) {
    engine::Log::SetQuiet(true);
    const auto data = std::filesystem::temp_directory_path() / dataName;
    std::filesystem::remove_all(data);
    if (!backend) backend = std::make_unique<engine::NullBackend>(360, 640);
    // Filled for Boot::Start but not passed on: the caller only sees whether the result is null.
    std::string error;
    return Boot::Start({.resourceRoot = {},
                        .executablePath = ExecutablePath(),
                        .settingsRoot = {},
                        .dataFolder = data.string(),
                        .logFile = false,
                        .language = "English",
                        .country = "US",
                        .seed = seed,
                        .frameLength = 1.0 / 60,
                        .screenWidth = 360,
                        .screenHeight = 640,
                        .backend = std::move(backend),
                        .script = {},
                        .recordLinks = true},
                       error);
}

}  // namespace bench

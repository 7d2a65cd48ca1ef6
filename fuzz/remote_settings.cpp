// The remote settings reader over any text: what it keeps reads back as the same values.
#include <nlohmann/json.hpp>

#include "fuzz/FuzzSupport.h"
#include "platform/online/RemoteSettingsEmbedded.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    const auto values = platform::RemoteSettingsEmbedded::Parse(fuzz::Text(data, size), "fuzz input");
    if (values) {
        nlohmann::json again = nlohmann::json::object();
        for (const auto& [key, value] : *values) {
            again[key] = value;
        }
        const auto reread = platform::RemoteSettingsEmbedded::Parse(again.dump(), "fuzz round trip");
        fuzz::Expect(reread && *reread == *values, "kept values do not read back the same");
    }
    return 0;
}

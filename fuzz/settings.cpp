// The settings file reader over any text.
#include "fuzz/FuzzSupport.h"
#include "platform/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    platform::SettingsValues values;
    (void)platform::Settings::Parse(fuzz::Text(data, size), "fuzz input", values);
    return 0;
}

// The stored refill time reader: any text, and a time it reads is written back to the same time.
#include "fuzz/FuzzSupport.h"
#include "platform/time/DateTime.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    const auto time = platform::DateTime::ParseRefillText(fuzz::Text(data, size));
    if (!time) return 0;
    const auto again = platform::DateTime::ParseRefillText(time->ToRefillText());
    fuzz::Expect(again && *again == *time, "the refill text reads back as the same time");
    return 0;
}

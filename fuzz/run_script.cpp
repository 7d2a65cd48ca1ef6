// The run script reader: any text, and a script it accepts comes out in time order.
#include "boot/RunScript.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    std::string error;
    const auto commands = RunScript::Parse(std::string(fuzz::Text(data, size)), error);
    if (!commands) return 0;
    for (std::size_t i = 1; i < commands->size(); ++i) {
        fuzz::Expect((*commands)[i - 1].time <= (*commands)[i].time, "commands in time order");
    }
    return 0;
}

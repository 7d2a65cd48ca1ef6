// The sprite atlas table reader over any text, with and without a picture size to check against.
#include "engine/ui/UIAtlas.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    const std::string text(fuzz::Text(data, size));
    std::string error;
    (void)engine::ui::ParseAtlas(text, error);
    (void)engine::ui::ParseAtlas(text, error, 64, 64);
    return 0;
}

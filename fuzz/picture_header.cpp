// The picture reader over any bytes: the header probe never reads past the input, and a picture
// that decodes is exactly the size its header declared, within the limits.
#include <unistd.h>

#include <SDL.h>

#include <fstream>
#include <span>
#include <string>

#include "engine/render/Texture.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    const auto header = engine::Texture::ProbeHeader(std::span(data, size));
    if (header) fuzz::Expect(header->width >= 0 && header->height >= 0, "a header with a negative size");

    // Small limits keep each decode short; the probe is what must keep the decoder inside them.
    static const std::string path = "/tmp/crumbala-fuzz-picture-" + std::to_string(::getpid());
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
    const engine::PictureLimits limits{.maxBytes = 1 << 20, .maxWidth = 256, .maxHeight = 256};
    const engine::DecodedPicture decoded = engine::Texture::Decode(path, limits);
    if (decoded.pixels) {
        fuzz::Expect(header && header->complete, "decoded a picture its header did not vouch for");
        fuzz::Expect(decoded.pixels->w == header->width && decoded.pixels->h == header->height,
                     "decoded to another size than the header declared");
        fuzz::Expect(decoded.pixels->w <= limits.maxWidth && decoded.pixels->h <= limits.maxHeight,
                     "decoded past the limits");
    }
    return 0;
}

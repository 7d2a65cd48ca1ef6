/*
 * Turns picture files, SDL surfaces, raw bytes and plain colours into RGBA32 textures, each with
 * its own id. Pictures from outside take the guarded path: Decode reads the file, ProbeHeader
 * picks the PNG or JPEG probe, HeaderProblem holds the result against the limits, and SDL_image
 * runs only if no problem is found. FromDecoded then moves those pixels into a texture. The
 * guarded path reports failure as text in DecodedPicture::error, while Load, FromSurface,
 * FromPixels and Solid log it and return null.
 */
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string_view>

#include "engine/core/BoundedFile.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// The atomic step gives threads making textures at once different numbers. Counting starts at 1,
// so no texture gets 0 at the start.
std::uint64_t NextTextureId() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// The last chunk of every PNG: length 0, "IEND", and its fixed CRC.
constexpr std::uint8_t kPngEnd[] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xae, 0x42, 0x60, 0x82};

// Each step shifts the value up a byte and adds the next: 00 00 04 00 gives 4, then 1024. Callers
// check the range first; count may be 4 at most.
int BigEndian(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t count) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i) value = value << 8 | bytes[at + i];
    // PNG caps its sizes at 2^31 - 1; anything above reads as too large, never as negative.
    return static_cast<int>(std::min<std::uint32_t>(value, 0x7fffffff));
}

// Bytes after the end marker make this false, just as a missing marker does.
bool EndsWith(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> tail) {
    return bytes.size() >= tail.size() && std::equal(tail.begin(), tail.end(), bytes.end() - static_cast<std::ptrdiff_t>(tail.size()));
}

std::optional<PictureHeader> ProbePng(std::span<const std::uint8_t> bytes) {
    // Signature, then the IHDR chunk (length 13) whose first fields are width and height.
    constexpr std::uint8_t kIhdr[] = {'I', 'H', 'D', 'R'};
    // 24 bytes are the signature (8), chunk length (4), chunk name (4), width (4) and height (4),
    // so both reads below stay inside. The name starts at 8 + 4 = 12.
    if (bytes.size() < 24 || !std::equal(std::begin(kIhdr), std::end(kIhdr), bytes.begin() + 12)) return std::nullopt;
    return PictureHeader{PictureHeader::Format::Png, BigEndian(bytes, 16, 4), BigEndian(bytes, 20, 4), EndsWith(bytes, kPngEnd)};
}

bool IsFrameMarker(std::uint8_t marker) {
    // SOF0..SOF15, leaving out DHT (C4), JPG (C8) and DAC (CC), which share the range.
    return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

std::optional<PictureHeader> ProbeJpeg(std::span<const std::uint8_t> bytes) {
    std::size_t at = 2;  // past the start-of-image marker
    while (at + 4 <= bytes.size()) {
        if (bytes[at] != 0xff) return std::nullopt;
        const std::uint8_t marker = bytes[at + 1];
        if (marker == 0xff) {  // fill byte
            // Moves one byte only: in ff ff c0 the second ff then becomes the marker's prefix.
            ++at;
            continue;
        }
        if (marker == 0xd8 || marker == 0xd9 || marker == 0xda) return std::nullopt;  // no frame before the scan
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd7)) {                 // markers without a length
            at += 2;
            continue;
        }
        const std::size_t length = static_cast<std::size_t>(BigEndian(bytes, at + 2, 2));
        if (length < 2) return std::nullopt;
        // Width ends at at + 8, hence the need for at + 9 bytes. JPEG stores height first, so
        // offset 7 feeds width and offset 5 height.
        if (IsFrameMarker(marker)) {
            // Length, precision, then height and width.
            if (length < 7 || at + 9 > bytes.size()) return std::nullopt;
            constexpr std::uint8_t kEnd[] = {0xff, 0xd9};
            return PictureHeader{PictureHeader::Format::Jpeg, BigEndian(bytes, at + 7, 2), BigEndian(bytes, at + 5, 2),
                                 EndsWith(bytes, kEnd)};
        }
        // The length counts its own two bytes but not the marker's: a segment at 2 with length 16
        // puts the next marker at 20. A length running past the data ends the loop.
        at += 2 + length;
    }
    return std::nullopt;
}

// An empty text lets the picture through. The limits are inclusive: by default 2048 passes and
// 2049 does not.
std::string HeaderProblem(const std::optional<PictureHeader>& header, const PictureLimits& limits) {
    if (!header) return "not a PNG or JPEG picture";
    if (header->width <= 0 || header->height <= 0) return "a picture without pixels";
    if (header->width > limits.maxWidth || header->height > limits.maxHeight) {
        return std::to_string(header->width) + "x" + std::to_string(header->height) + " is larger than " +
               std::to_string(limits.maxWidth) + "x" + std::to_string(limits.maxHeight);
    }
    if (!header->complete) return "the picture is cut short";
    return {};
}

}  // namespace

// Goes by the leading bytes, not the file name. The third JPEG byte must be 0xff because ProbeJpeg
// starts its walk there, at the first marker after start-of-image.
std::optional<PictureHeader> Texture::ProbeHeader(std::span<const std::uint8_t> bytes) {
    if (bytes.size() >= sizeof kPngSignature && std::equal(std::begin(kPngSignature), std::end(kPngSignature), bytes.begin())) {
        return ProbePng(bytes);
    }
    if (bytes.size() >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff) return ProbeJpeg(bytes);
    return std::nullopt;
}

DecodedPicture Texture::Decode(const std::string& path, const PictureLimits& limits) {
    DecodedPicture decoded{nullptr, path, {}};
    const BoundedFile::Result file = BoundedFile::Read(path, limits.maxBytes);
    if (!file.Ok()) {
        decoded.error = file.error;
        return decoded;
    }
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(file.bytes.data()), file.bytes.size());
    // Comes before SDL_image, so an oversized picture is refused before memory for its pixels is
    // taken.
    decoded.error = HeaderProblem(ProbeHeader(bytes), limits);
    if (!decoded.error.empty()) return decoded;
    // The reader points into file.bytes without copying, so file must outlive this call. The final
    // 1 has SDL_image close the reader, even when decoding fails. The size goes in as an int, so
    // maxBytes must stay within that range.
    const SurfacePtr loaded(IMG_Load_RW(SDL_RWFromConstMem(file.bytes.data(), static_cast<int>(file.bytes.size())), 1));
    if (!loaded) {
        decoded.error = std::string("cannot decode (") + IMG_GetError() + ")";
        return decoded;
    }
    decoded.pixels.reset(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!decoded.pixels) decoded.error = std::string("cannot convert (") + SDL_GetError() + ")";
    return decoded;
}

DecodedPicture Texture::DecodeOnWorker(const std::string& path, const PictureLimits& limits) {
    DecodedPicture decoded = Decode(path, limits);
    // Comes after Decode because any SDL error text has by then been copied into decoded.error.
    SDL_TLSCleanup();
    return decoded;
}

std::shared_ptr<Texture> Texture::FromDecoded(DecodedPicture decoded) {
    if (!decoded.pixels) return nullptr;
    return std::shared_ptr<Texture>(new Texture(std::move(decoded.pixels), std::move(decoded.name)));
}

// Needs a non-null RGBA32 surface: Width, Height and PixelAt use it unchecked, so each factory
// tests it beforehand.
Texture::Texture(SurfacePtr pixels, std::string name)
    : m_surface(std::move(pixels)), m_name(std::move(name)), m_id(NextTextureId()) {}

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
    const SurfacePtr loaded(IMG_Load(path.c_str()));
    if (!loaded) {
        Log::Error("# texture: cannot load ", path, " (", IMG_GetError(), ")");
        return nullptr;
    }
    return FromSurface(loaded.get(), path);
}

std::shared_ptr<Texture> Texture::FromSurface(const SDL_Surface* surface, std::string name) {
    if (surface == nullptr) {
        Log::Error("# texture: no surface for ", name);
        return nullptr;
    }
    // Makes a new surface even from an RGBA32 source, so the texture shares no pixels with the
    // caller's.
    SurfacePtr converted(
        SDL_ConvertSurfaceFormat(const_cast<SDL_Surface*>(surface), SDL_PIXELFORMAT_RGBA32, 0));
    if (!converted) {
        Log::Error("# texture: cannot convert ", name, " (", SDL_GetError(), ")");
        return nullptr;
    }
    return std::shared_ptr<Texture>(new Texture(std::move(converted), std::move(name)));
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::span<const std::uint8_t> rgba,
                                             std::string name) {
    // The sign is tested before the cast, which would turn a negative size into a huge one. A 2 x
    // 3 picture needs exactly 24 bytes.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        Log::Error("# texture: ", rgba.size(), " bytes do not make a ", width, "x", height, " picture : ", name);
        return nullptr;
    }
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface) {
        Log::Error("# texture: cannot make a ", width, "x", height, " picture (", SDL_GetError(), ")");
        return nullptr;
    }
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    // Row by row, because the surface's pitch may exceed width x 4 while the source rows lie back
    // to back.
    for (int y = 0; y < height; ++y) {
        std::memcpy(pixels + static_cast<std::ptrdiff_t>(y) * surface->pitch, rgba.data() + static_cast<std::size_t>(y) * row, row);
    }
    return std::shared_ptr<Texture>(new Texture(std::move(surface), std::move(name)));
}

std::shared_ptr<Texture> Texture::Solid(int width, int height, Color color) {
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface) {
        Log::Error("# texture: cannot make a ", width, "x", height, " picture (", SDL_GetError(), ")");
        return nullptr;
    }
    // Clamping keeps the cast in range and the added 0.5 rounds to nearest: 0.5 gives 128, 1.0
    // gives 255.
    const auto byte = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    SDL_FillRect(surface.get(), nullptr,
                 SDL_MapRGBA(surface->format, byte(color.r), byte(color.g), byte(color.b), byte(color.a)));
    return std::shared_ptr<Texture>(new Texture(std::move(surface), "solid"));
}

int Texture::Width() const {
    return m_surface->w;
}
int Texture::Height() const {
    return m_surface->h;
}

Color Texture::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_surface->w || y >= m_surface->h) return {0, 0, 0, 0};
    // Pitch counts bytes, so the row is found through a byte pointer and only then indexed in
    // 4-byte pixels.
    const auto* row = static_cast<const Uint8*>(m_surface->pixels) + y * m_surface->pitch;
    const Uint32 pixel = reinterpret_cast<const Uint32*>(row)[x];
    Uint8 r, g, b, a;
    SDL_GetRGBA(pixel, m_surface->format, &r, &g, &b, &a);
    return Color::FromBytes(r, g, b, a);
}

}  // namespace engine

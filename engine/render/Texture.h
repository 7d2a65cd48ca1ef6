#pragma once
// A picture in memory (RGBA, 8 bits per channel). It is immutable once made and shared by
// shared_ptr; each SDL backend uploads it on first use and keeps its own GPU copy, so the null
// backend and tests need no renderer at all.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/SdlDeleter.h"

namespace engine {

/// What a picture from outside the build may be. The shipped pictures reach 1024 x 700 and
/// 140 KB; twice the canvas height and fifteen times that size leave room for richer ones.
struct PictureLimits {
    std::size_t maxBytes = 2 * 1024 * 1024;
    int maxWidth = 2048;
    int maxHeight = 2048;
};

/// What a PNG or JPEG file says of itself before any pixel is decoded.
struct PictureHeader {
    enum class Format { Png, Jpeg };
    Format format = Format::Png;
    int width = 0;
    int height = 0;
    /// The file ends as its format ends (PNG's IEND chunk, JPEG's end-of-image marker), so it was
    /// not cut short: a cut JPEG would otherwise decode with grey rows and no error.
    bool complete = false;
};

/// Pixels decoded on any thread, waiting to become a Texture on the main thread.
struct DecodedPicture {
    SurfacePtr pixels;
    std::string name;
    std::string error;  // why there are no pixels
};

class Texture {
public:
    /// PNG or JPG through SDL_image; null (logged) when the file is missing or unreadable.
    static std::shared_ptr<Texture> Load(const std::string& path);
    /// A copy of the surface, converted to RGBA; null (logged) for a null surface.
    static std::shared_ptr<Texture> FromSurface(const SDL_Surface* surface, std::string name = {});
    /// A picture from RGBA bytes, row by row from the top-left (width x height x 4 of them); null
    /// (logged) when the count does not match.
    static std::shared_ptr<Texture> FromPixels(int width, int height, std::span<const std::uint8_t> rgba,
                                               std::string name = {});
    /// The header of PNG or JPEG bytes; nothing when they are neither or end before the size.
    static std::optional<PictureHeader> ProbeHeader(std::span<const std::uint8_t> bytes);
    /// Reads and decodes a picture from outside the build, within `limits`: the file is read
    /// bounded, its header checked for size and completeness before decoding. Safe on any thread.
    static DecodedPicture Decode(const std::string& path, const PictureLimits& limits = {});
    /// Decode, on a worker thread: SDL keeps an error text per thread that only SDL's own threads
    /// free, so this frees it before the thread goes on or ends. Never on the main thread.
    static DecodedPicture DecodeOnWorker(const std::string& path, const PictureLimits& limits = {});
    /// The texture of decoded pixels, without a copy; null when the decode failed (its error says why).
    static std::shared_ptr<Texture> FromDecoded(DecodedPicture decoded);
    /// A plain-coloured picture (placeholders, tests).
    static std::shared_ptr<Texture> Solid(int width, int height, Color color);

    ~Texture() = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int Width() const;
    int Height() const;
    Vec2 Size() const { return {static_cast<float>(Width()), static_cast<float>(Height())}; }
    /// The file it came from, or the name it was given.
    const std::string& Name() const { return m_name; }
    /// Never reused within a run: backends key their uploaded copies by it.
    std::uint64_t Id() const { return m_id; }
    /// The pixels, in SDL_PIXELFORMAT_RGBA32; owned by the texture.
    SDL_Surface* Surface() const { return m_surface.get(); }
    /// The pixel at (x, y) from the top-left; transparent black outside.
    Color PixelAt(int x, int y) const;

private:
    Texture(SurfacePtr pixels, std::string name);

    SurfacePtr m_surface;
    std::string m_name;
    std::uint64_t m_id;
};

}  // namespace engine

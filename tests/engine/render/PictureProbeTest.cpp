// Pictures from outside the build: what their headers say before decoding, and the limits a
// decode keeps (size of the file, size of the picture, a whole file, only regular files).
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <span>
#include <string>

#include "engine/render/Texture.h"
#include "support/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string rather than an error, so callers have to
// check for emptiness.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The shipped pictures, as the tests' environment names their folder.
std::string Resource(const std::string& relative) {
    const char* root = std::getenv("CRUMBALA_RESOURCES");
    // An unset or empty variable falls back to "resources" under the working directory; the null
    // test comes first because getenv may return null.
    return ReadAll(fs::path(root && *root ? root : "resources") / relative);
}

std::optional<PictureHeader> Probe(const std::string& bytes) {
    // The span only views the string's bytes, without a copy, so the string has to outlive the
    // call.
    return Texture::ProbeHeader(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// A PNG whose header claims other dimensions; its pixels stay those of the real picture.
std::string WithPngSize(std::string png, std::uint32_t width, std::uint32_t height) {
    // PNG keeps the width at byte 16 and the height at byte 20, highest byte first: 20000 is
    // 0x4E20 and is written as 00 00 4E 20. The string must hold at least 24 bytes. The header's
    // checksum is left as it was, so the probe cases built on this expect the sizes to be read
    // without regard to it.
    for (int i = 0; i < 4; ++i) {
        png[16 + static_cast<std::size_t>(i)] = static_cast<char>(width >> (24 - 8 * i));
        png[20 + static_cast<std::size_t>(i)] = static_cast<char>(height >> (24 - 8 * i));
    }
    return png;
}

TEST(PictureProbeTest, HeadersGiveFormatSizeAndWhetherTheFileIsWhole) {
    const std::string png = Resource("bucket/Ad_Top/AdTop_Glowmaze.png");
    const std::string jpeg = Resource("bucket/Ad_Center/AdCenter_Glowmaze.jpg");
    // Stops before the table is built, since its cuts and patched headers need real bytes to work
    // on.
    ASSERT_FALSE(png.empty() || jpeg.empty()) << "the shipped pictures are not found";
    const struct {
        const char* name;
        // A std::string, because pictures contain zero bytes. The scan-first case passes its
        // length of 8 for the same reason: read as a C string it would end after 4 bytes.
        std::string bytes;
        // Empty where the probe must refuse the bytes. A cut picture still has a header as long as
        // its size can be read, only with complete false; a width of 0xffffffff is expected held
        // to 0x7fffffff.
        std::optional<PictureHeader> expected;
    } cases[] = {
        {"png", png, PictureHeader{PictureHeader::Format::Png, 680, 170, true}},
        {"jpeg", jpeg, PictureHeader{PictureHeader::Format::Jpeg, 540, 700, true}},
        {"cut png", png.substr(0, png.size() - 1), PictureHeader{PictureHeader::Format::Png, 680, 170, false}},
        {"cut jpeg", jpeg.substr(0, jpeg.size() / 2), PictureHeader{PictureHeader::Format::Jpeg, 540, 700, false}},
        {"huge png", WithPngSize(png, 20000, 20000), PictureHeader{PictureHeader::Format::Png, 20000, 20000, true}},
        {"png past int", WithPngSize(png, 0xffffffff, 1), PictureHeader{PictureHeader::Format::Png, 0x7fffffff, 1, true}},
        {"png cut in its header", png.substr(0, 20), std::nullopt},
        {"jpeg cut before its frame", jpeg.substr(0, 40), std::nullopt},
        {"empty", "", std::nullopt},
        {"text", "half a picture", std::nullopt},
        {"jpeg scan first", std::string("\xff\xd8\xff\xda\x00\x04\x00\x00", 8), std::nullopt},
    };
    for (const auto& c : cases) {
        const auto header = Probe(c.bytes);
        // Has to be an ASSERT: the lines below dereference both optionals, which is valid only
        // when both hold a value.
        ASSERT_EQ(header.has_value(), c.expected.has_value()) << c.name;
        if (!header) continue;
        EXPECT_EQ(header->format, c.expected->format) << c.name;
        EXPECT_EQ(header->width, c.expected->width) << c.name;
        EXPECT_EQ(header->height, c.expected->height) << c.name;
        EXPECT_EQ(header->complete, c.expected->complete) << c.name;
    }
}

TEST(PictureProbeTest, DecodeKeepsToItsLimitsAndRefusesWhatIsNotARegularFile) {
    const TempDir dir;
    const std::string png = Resource("bucket/Ad_Top/AdTop_Glowmaze.png");
    const std::string good = dir.Write("good.png", png);
    const std::string fifo = (dir.Path() / "fifo.png").string();
    // Opening a pipe that has no writer can block for ever, so a decode that tried to read it
    // would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir.Path() / "zero.png");
    // Sparse: a 300 MB file that costs no disk.
    const std::string large = dir.Write("large.png", png);
    // The file still starts with the real picture's header, so its length is what gives it away.
    fs::resize_file(large, 300'000'000);
    // The defaults show up in the expected messages as 2048x2048 and 2097152 bytes; changing them
    // means changing those texts.
    const PictureLimits limits;
    const PictureLimits small{.maxBytes = png.size() - 1};
    // One below the picture's 680x170, while the caps at exactly 680 and 170 pass: the limits are
    // inclusive. The side not set keeps its default, hence 679x2048 in the message.
    const PictureLimits narrow{.maxWidth = 679};
    const PictureLimits low{.maxHeight = 169};
    const struct {
        const char* name;
        std::string path;
        PictureLimits limits;
        // Empty means the decode must succeed; this one field decides all three checks in the
        // loop.
        std::string error;
    } cases[] = {
        {"good", good, limits, ""},
        {"at the byte cap", good, PictureLimits{.maxBytes = png.size()}, ""},
        {"over the byte cap", good, small, "larger than " + std::to_string(png.size() - 1) + " bytes"},
        {"at the size cap", good, PictureLimits{.maxWidth = 680, .maxHeight = 170}, ""},
        {"too wide", good, narrow, "680x170 is larger than 679x2048"},
        {"too high", good, low, "680x170 is larger than 2048x169"},
        {"huge header", dir.Write("huge.png", WithPngSize(png, 20000, 20000)), limits, "20000x20000 is larger than 2048x2048"},
        {"cut", dir.Write("cut.png", png.substr(0, png.size() / 2)), limits, "the picture is cut short"},
        {"empty", dir.Write("empty.png", ""), limits, "not a PNG or JPEG picture"},
        {"fifo", fifo, limits, "not a regular file"},
        {"link to /dev/zero", (dir.Path() / "zero.png").string(), limits, "not a regular file"},
        {"300 MB", large, limits, "larger than 2097152 bytes"},
        {"missing", (dir.Path() / "none.png").string(), limits, "no such file"},
    };
    for (const auto& c : cases) {
        DecodedPicture decoded = Texture::Decode(c.path, c.limits);
        EXPECT_EQ(decoded.error, c.error) << c.name;
        EXPECT_EQ(decoded.pixels != nullptr, c.error.empty()) << c.name;
        // Comes last because it moves the picture away. Failed decodes go through it too and must
        // give no texture.
        EXPECT_EQ(Texture::FromDecoded(std::move(decoded)) != nullptr, c.error.empty()) << c.name;
    }
}

TEST(PictureProbeTest, AWholeFileThatDoesNotDecodeIsAnErrorAndAWorkerDecodeBecomesATexture) {
    const TempDir dir;
    // A whole PNG frame (signature, header, end) around pixel data that is not there.
    std::string png = Resource("bucket/Ad_Top/AdTop_Glowmaze.png");
    // The first 33 bytes are the 8-byte signature and the 25-byte header chunk (length 4, type 4,
    // data 13, checksum 4); the last 12 are the empty end chunk.
    const std::string broken = dir.Write("broken.png", png.substr(0, 33) + png.substr(png.size() - 12));
    EXPECT_NE(Texture::Decode(broken).error.find("cannot decode"), std::string::npos);

    const std::string jpeg = dir.Write("centre.jpg", Resource("bucket/Ad_Center/AdCenter_Glowmaze.jpg"));
    // launch::async forces another thread, where a deferred task would run on this one. get()
    // waits for the result, so capturing the path by reference holds.
    DecodedPicture decoded = std::async(std::launch::async, [&] { return Texture::DecodeOnWorker(jpeg); }).get();
    const auto texture = Texture::FromDecoded(std::move(decoded));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Size(), (Vec2{540, 700}));
    EXPECT_EQ(texture->Name(), jpeg);
    // The same pixels as the main-thread loader gives.
    const auto reference = Texture::Load(jpeg);
    ASSERT_NE(reference, nullptr);
    // The first corner, the middle and the last pixel of 540x700, so swapped axes or a wrong row
    // length would be likely to show.
    for (const auto& [x, y] : {std::pair{0, 0}, {270, 350}, {539, 699}}) {
        const Color a = texture->PixelAt(x, y);
        const Color b = reference->PixelAt(x, y);
        EXPECT_EQ(a.r, b.r);
        EXPECT_EQ(a.g, b.g);
        EXPECT_EQ(a.b, b.b);
    }
}

}  // namespace
}  // namespace engine

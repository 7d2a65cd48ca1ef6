/*
 * Builds small sound files byte by byte, writes them to a temporary directory and checks what
 * AudioClip::Load makes of them. Wav and Ogg put headers together from little-endian fields, so a
 * test row can state rate, channels and length in plain numbers and compare the loaded clip with
 * them. Rows with broken input expect an empty result instead, plus the path and the reason in a
 * LogCapture, which has to exist before the load it watches.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

// Lowest byte first, and bits above `bytes` are dropped without notice: Le(22050, 4) gives 22 56
// 00 00 in hex. `bytes` may not exceed 8, as a shift by 64 is undefined.
std::string Le(std::uint64_t value, int bytes) {
    std::string out;
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

// A RIFF/WAVE file of silence; `dataBytes` says what the data chunk claims, `heldBytes` what follows.
std::string Wav(int rate, int channels, int bits, std::uint32_t dataBytes, std::uint32_t heldBytes,
                int tag = 1) {
    // Sixteen bytes in all. For 22050 Hz, mono, 16 bits the byte rate comes to 44100 and the frame
    // size to 2; multiplying before dividing by 8 keeps 4-bit rates whole.
    std::string fmt = Le(static_cast<std::uint64_t>(tag), 2) + Le(static_cast<std::uint64_t>(channels), 2) +
                      Le(static_cast<std::uint64_t>(rate), 4) +
                      Le(static_cast<std::uint64_t>(rate * channels * bits / 8), 4) +
                      Le(static_cast<std::uint64_t>(channels * bits / 8), 2) +
                      Le(static_cast<std::uint64_t>(bits), 2);
    // A chunk the reader must step over, with an odd size and its pad byte.
    const std::string list = "LIST" + Le(3, 4) + "abc" + std::string(1, '\0');
    // The size field of LIST says 3 although four bytes follow, because RIFF does not count the
    // pad byte.
    const std::string body = "WAVE" + list + "fmt " + Le(fmt.size(), 4) + fmt + "data" + Le(dataBytes, 4) +
                             std::string(heldBytes, '\0');
    return "RIFF" + Le(body.size(), 4) + body;
}

// An Ogg stream reduced to what a length needs: the identification header on the first page and a
// last page carrying the sample count.
std::string Ogg(int rate, int channels, std::uint64_t samples) {
    // The explicit length 7 takes the type byte and the name without the terminator. The packet
    // comes to 32 bytes.
    const std::string ident = std::string("\x01vorbis", 7) + Le(0, 4) +
                              Le(static_cast<std::uint64_t>(channels), 1) +
                              Le(static_cast<std::uint64_t>(rate), 4) + std::string(16, '\0');
    // The segment table has a single one-byte entry, so a packet must stay below 255 bytes.
    const auto page = [](std::uint64_t granule, const std::string& packet) {
        return "OggS" + std::string(1, '\0') + std::string(1, '\0') + Le(granule, 8) + Le(1, 4) + Le(0, 4) +
               Le(0, 4) + Le(1, 1) + Le(packet.size(), 1) + packet;
    };
    // The middle page carries half the count: a reader that stopped there would report 6 seconds
    // for music.ogg instead of 12.
    return page(0, ident) + page(samples / 2, std::string(40, 'x')) + page(samples, std::string(40, 'y'));
}

// Length is frames over rate. In stereo.wav 44100 bytes at 4 bytes a frame are 11025 frames, or
// 0.25 s; truncated.wav holds 22050 of the 44100 bytes it claims, hence 0.5 s.
TEST(AudioClipTest, LengthComesFromTheFileHeader) {
    TempDir dir;
    struct Case {
        const char* file;
        std::string bytes;
        int frequency, channels;
        double length;
    } cases[] = {
        {"mono.wav", Wav(22050, 1, 16, 22050 * 2, 22050 * 2), 22050, 1, 1.0},
        {"stereo.wav", Wav(44100, 2, 16, 44100, 44100), 44100, 2, 0.25},
        {"float.wav", Wav(8000, 1, 32, 8000 * 4 * 3, 8000 * 4 * 3, 3), 8000, 1, 3.0},
        // A cut-off file plays what it holds, not what its header promised.
        {"truncated.wav", Wav(22050, 1, 16, 22050 * 2, 22050), 22050, 1, 0.5},
        {"music.ogg", Ogg(44100, 2, 44100 * 12), 44100, 2, 12.0},
    };
    for (const Case& c : cases) {
        const auto clip = AudioClip::Load(dir.Write(c.file, c.bytes), std::string("Sound/") + c.file);
        ASSERT_TRUE(clip) << c.file;
        EXPECT_EQ(clip->Frequency(), c.frequency) << c.file;
        EXPECT_EQ(clip->Channels(), c.channels) << c.file;
        EXPECT_DOUBLE_EQ(clip->Length(), c.length) << c.file;
        EXPECT_EQ(clip->Name(), std::string("Sound/") + c.file);
    }
}

// Cutting nodata.wav at 36 bytes ends it four bytes into the format chunk, so neither a whole
// format nor a data chunk is left.
TEST(AudioClipTest, AFileThatIsNoPlayableSoundIsNamedInTheLog) {
    TempDir dir;
    struct Case {
        const char* file;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"text.wav", "just some words, not a sound", "not a RIFF/WAVE file"},
        {"adpcm.wav", Wav(22050, 1, 4, 100, 100, 2), "sample format 2"},
        {"nodata.wav", Wav(22050, 1, 16, 0, 0).substr(0, 36), "no sound format and data"},
        {"opus.ogg", "OggS" + std::string(80, '\0'), "not Ogg Vorbis"},
    };
    for (const Case& c : cases) {
        // A new capture for each row, so a message from an earlier row cannot satisfy this one.
        LogCapture log;
        const std::string path = dir.Write(c.file, c.bytes);
        EXPECT_FALSE(AudioClip::Load(path, "Sound/bad")) << c.file;
        EXPECT_TRUE(log.Contains(path)) << c.file;
        EXPECT_TRUE(log.Contains(c.why)) << c.file;
    }
    LogCapture log;
    EXPECT_FALSE(AudioClip::Load(dir.Str() + "/absent.wav", "Sound/absent"));
    EXPECT_TRUE(log.Contains("cannot open " + dir.Str() + "/absent.wav"));
}

}  // namespace

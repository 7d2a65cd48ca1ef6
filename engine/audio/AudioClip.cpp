/*
 * Builds clip descriptions from the headers of sound files. Load reads the whole file, picks the
 * Ogg or WAV reader by the first four bytes, and keeps only the rate, channels and frame count the
 * reader returns. A reader that fails fills in a reason, which Load puts into its single warning
 * before returning null. The samples are not decoded here.
 */
#include "engine/audio/AudioClip.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string_view>

#include "engine/core/Log.h"

namespace engine {

namespace {

struct Format {
    int frequency = 0;
    int channels = 0;
    std::int64_t frames = 0;
};

// Little-endian, so the highest byte is taken first and shifted up: 44 AC 00 00 in hex gives
// 44100. The cast to unsigned char stops bytes above 127 from being sign-extended. The caller
// makes sure that four bytes are there.
std::uint32_t Le32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

std::uint16_t Le16(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

// RIFF chunks in order; the length comes from the "data" chunk and the "fmt " chunk before it.
std::optional<Format> ReadWav(std::string_view file, std::string& why) {
    // The size test comes first so that both tags lie within the file.
    if (file.size() < 12 || file.substr(0, 4) != "RIFF" || file.substr(8, 4) != "WAVE") {
        why = "not a RIFF/WAVE file";
        return std::nullopt;
    }
    Format format;
    int bytesPerFrame = 0;
    // The loop runs only while a full 8-byte chunk header is left, which also keeps body within
    // the file.
    for (std::size_t at = 12; at + 8 <= file.size();) {
        const std::string_view id = file.substr(at, 4);
        const std::size_t size = Le32(file, at + 4);
        const std::size_t body = at + 8;
        // A format chunk that is too short or cut off is stepped over like an unknown one, leaving
        // bytesPerFrame at 0.
        if (id == "fmt " && size >= 16 && body + 16 <= file.size()) {
            const int tag = Le16(file, body);
            format.channels = Le16(file, body + 2);
            format.frequency = static_cast<int>(Le32(file, body + 4));
            const int bits = Le16(file, body + 14);
            // PCM, IEEE float, or the extensible header that wraps either.
            if (tag != 1 && tag != 3 && tag != 0xFFFE) {
                why = "sample format " + std::to_string(tag) + " is not PCM or float";
                return std::nullopt;
            }
            // One frame holds a sample for every channel: 2 channels of 16 bits make 4 bytes, so
            // 176400 data bytes are 44100 frames.
            bytesPerFrame = format.channels * (bits / 8);
        } else if (id == "data") {
            // Data before a usable format cannot be measured; leaving the loop leads to the
            // failure below. A rate too big for an int has turned negative and is caught here too.
            if (bytesPerFrame <= 0 || format.frequency <= 0) break;
            // A truncated file plays what it holds.
            const std::size_t held = std::min(size, file.size() - body);
            // Integer division drops an incomplete last frame.
            format.frames = static_cast<std::int64_t>(held / bytesPerFrame);
            return format;
        }
        // A chunk of 5 bytes is followed by one pad byte, so the next header is 6 bytes after
        // body.
        at = body + size + (size & 1);  // chunks are padded to even sizes
    }
    why = "no sound format and data in it";
    return std::nullopt;
}

// Rate and channels from the identification header on the first page; the length is the
// granule position (the sample count) of the last page.
std::optional<Format> ReadOgg(std::string_view file, std::string& why) {
    if (file.size() < 58 || file.substr(0, 4) != "OggS") {
        why = "not an Ogg file";
        return std::nullopt;
    }
    // Byte 26 counts the one-byte segment entries that follow the 27-byte page header; with one
    // entry the packet starts at 28.
    const std::size_t packet = 27 + static_cast<unsigned char>(file[26]);
    // The size test covers the fields read below, the last of which ends at packet + 15. The view
    // is given its length of 7 explicitly.
    if (packet + 16 > file.size() || file.substr(packet, 7) != std::string_view("\x01vorbis", 7)) {
        why = "not Ogg Vorbis";
        return std::nullopt;
    }
    Format format;
    format.channels = static_cast<unsigned char>(file[packet + 11]);
    format.frequency = static_cast<int>(Le32(file, packet + 12));
    // Searching from the back finds the last page without walking the others; in a file of one
    // page it is the first page again. The 14 bytes reach to the end of its granule position.
    const std::size_t last = file.rfind("OggS");
    if (format.frequency <= 0 || last == std::string_view::npos || last + 14 > file.size()) {
        why = "no sample rate or last page";
        return std::nullopt;
    }
    const std::int64_t granule = static_cast<std::int64_t>(Le32(file, last + 6)) |
                                 (static_cast<std::int64_t>(Le32(file, last + 10)) << 32);
    // A negative granule position means that no packet ends on the page, so the length becomes 0.
    format.frames = granule > 0 ? granule : 0;
    return format;
}

}  // namespace

std::shared_ptr<const AudioClip> AudioClip::Load(const std::string& path, const std::string& name) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Warning("# sound clip ", name, ": cannot open ", path);
        return nullptr;
    }
    // Both readers work on views into this string, so it must outlive them; the Format they return
    // holds only numbers.
    const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string why;
    // Everything without the Ogg tag goes to ReadWav, so an unknown type is reported as not being
    // RIFF/WAVE.
    const std::optional<Format> format =
        file.compare(0, 4, "OggS") == 0 ? ReadOgg(file, why) : ReadWav(file, why);
    if (!format) {
        Log::Warning("# sound clip ", name, ": cannot play ", path, " (", why, ")");
        return nullptr;
    }
    // The constructor is private, which std::make_shared could not call.
    return std::shared_ptr<const AudioClip>(
        new AudioClip(name, path, format->frequency, format->channels, format->frames));
}

std::shared_ptr<const AudioClip> AudioClip::Create(const std::string& name, int frequency, int channels,
                                                   std::int64_t frames) {
    return std::shared_ptr<const AudioClip>(new AudioClip(name, "", frequency, channels, frames));
}

}  // namespace engine

/*
 * Draws into an RGB buffer and writes it out as a PNG without a compression library. Drawing goes
 * through Fill, which clips, so Digits and the constructor need no bounds checks of their own.
 * Save wraps the finished pixels from the inside out: rows with a filter byte, a zlib stream of
 * stored blocks around them, then PNG chunks with their checksums.
 */
#include "stages/PngWriter.h"

#include <algorithm>
#include <array>
#include <fstream>

namespace {

// Table-driven CRC-32 as PNG uses it. The result is the running value without the final inversion,
// which Chunk applies; passing it back as `crc` would continue over more data.
std::uint32_t Crc(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0xffffffffu) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xff] ^ (crc >> 8);
    return crc;
}

// Most significant byte first, the order of PNG's integers and of the zlib checksum: 258 becomes
// 0, 0, 1, 2.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The length counts the data alone, while the checksum covers the type and the data, hence `start`
// is taken after the length. `type` must have at least four characters.
void Chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    Put32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Put32(out, Crc(out.data() + start, out.size() - start) ^ 0xffffffffu);
}

// Rows of three bits, top first.
constexpr std::array<std::array<std::uint8_t, 5>, 10> kDigitRows{{
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 2, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
}};

}  // namespace

void PngWriter::Digits(int x, int y, const std::string& text, std::uint32_t colour, int scale) {
    int cx = x;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            const auto& rows = kDigitRows[static_cast<std::size_t>(c - '0')];
            for (int row = 0; row < 5; ++row) {
                for (int col = 0; col < 3; ++col) {
                    // Bit 4 is the left column, so a row of 6 fills the left and middle ones.
                    if (rows[static_cast<std::size_t>(row)] & (4 >> col)) Fill(cx + col * scale, y + row * scale, scale, scale, colour);
                }
            }
        }
        // Advances for skipped characters too, which keeps the text in step with DigitsWidth.
        cx += 4 * scale;
    }
}

PngWriter::PngWriter(int width, int height, std::uint32_t background)
    : m_width(width), m_height(height), m_rgb(static_cast<std::size_t>(width) * height * 3) {
    Fill(0, 0, width, height, background);
}

void PngWriter::Fill(int x, int y, int width, int height, std::uint32_t colour) {
    // Limiting the loops to the picture means a rectangle partly or wholly outside, or one with no
    // area, needs no special case.
    for (int row = std::max(0, y); row < std::min(m_height, y + height); ++row) {
        for (int col = std::max(0, x); col < std::min(m_width, x + width); ++col) {
            std::uint8_t* p = &m_rgb[(static_cast<std::size_t>(row) * m_width + col) * 3];
            p[0] = static_cast<std::uint8_t>(colour >> 16);
            p[1] = static_cast<std::uint8_t>(colour >> 8);
            p[2] = static_cast<std::uint8_t>(colour);
        }
    }
}

// Unlike Fill this does not clip: (x, y) must lie inside the picture.
std::uint32_t PngWriter::Pixel(int x, int y) const {
    const std::uint8_t* p = &m_rgb[(static_cast<std::size_t>(y) * m_width + x) * 3];
    return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
}

bool PngWriter::Save(const std::string& path) const {
    // The filtered rows (filter 0), then zlib with stored blocks of at most 65535 bytes.
    std::vector<std::uint8_t> raw;
    for (int row = 0; row < m_height; ++row) {
        raw.push_back(0);
        const auto begin = m_rgb.begin() + static_cast<std::ptrdiff_t>(row) * m_width * 3;
        raw.insert(raw.end(), begin, begin + m_width * 3);
    }
    std::vector<std::uint8_t> z{0x78, 0x01};
    // The `at == 0` test gives empty data one block, as deflate needs a final one. 95116 bytes
    // make two blocks, 65535 and 29581, and only the second carries the final flag.
    for (std::size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const std::size_t size = std::min<std::size_t>(65535, raw.size() - at);
        z.push_back(at + size >= raw.size() ? 1 : 0);
        // A stored block gives its length low byte first and then the complement of that length;
        // 16 bits are why a block ends at 65535.
        z.push_back(static_cast<std::uint8_t>(size));
        z.push_back(static_cast<std::uint8_t>(size >> 8));
        z.push_back(static_cast<std::uint8_t>(~size));
        z.push_back(static_cast<std::uint8_t>(~size >> 8));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at), raw.begin() + static_cast<std::ptrdiff_t>(at + size));
        if (raw.empty()) break;
    }
    // Adler-32 over the uncompressed rows, not over the blocks. `b` must add the already updated
    // `a`: a single zero byte gives a = 1 and b = 1.
    std::uint32_t a = 1, b = 0;
    for (const std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    Put32(z, (b << 16) | a);

    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> header;
    Put32(header, static_cast<std::uint32_t>(m_width));
    Put32(header, static_cast<std::uint32_t>(m_height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", z);
    Chunk(png, "IEND", {});
    // Binary mode keeps line-end translation from altering the bytes. If the file cannot be
    // opened, the write does nothing and the result is false.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    return static_cast<bool>(out);
}

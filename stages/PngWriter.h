#pragma once
// A picture in memory and a plain PNG writer for it (stored deflate blocks, no compression
// library): enough for the tool's charts.
#include <cstdint>
#include <string>
#include <vector>

class PngWriter {
public:
    PngWriter(int width, int height, std::uint32_t background);

    /// A filled rectangle, clipped to the picture; colour 0xRRGGBB.
    void Fill(int x, int y, int width, int height, std::uint32_t colour);
    /// Digits in a 3 by 5 pixel font, each pixel `scale` wide, the top-left corner at (x, y);
    /// other characters leave a gap; `DigitsWidth` is the width drawn.
    void Digits(int x, int y, const std::string& text, std::uint32_t colour, int scale = 2);
    static int DigitsWidth(const std::string& text, int scale = 2) { return static_cast<int>(text.size()) * 4 * scale - scale; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    std::uint32_t Pixel(int x, int y) const;
    [[nodiscard]] bool Save(const std::string& path) const;

private:
    int m_width, m_height;
    std::vector<std::uint8_t> m_rgb;
};

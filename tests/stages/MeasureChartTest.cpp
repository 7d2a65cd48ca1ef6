#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Texture.h"
#include "stages/Measure.h"
#include "support/TempDir.h"

namespace {

StageMeasure Won(int stage, int taps, int seedsWon) {
    StageMeasure row;
    row.proof.stage = stage;
    row.proof.won = true;
    row.proof.taps.resize(static_cast<std::size_t>(taps));
    row.proof.seedsWon = seedsWon;
    return row;
}

// The chart decodes as a PNG, bars as tall as the taps, weekly stages in their own colour and
// group, a stage with no win a full grey bar; and the table has a row per stage.
TEST(MeasureChartTest, BarsStandForTapsAndTheFileDecodes) {
    StageMeasure none;
    none.proof.stage = 3;
    const std::vector<StageMeasure> rows{Won(1, 4, 10), Won(200, 8, 5), none};
    TempDir folder;
    const std::string path = folder.Str() + "/chart.png";
    ASSERT_TRUE(Measure::Chart(rows, path));
    const auto picture = engine::Texture::Load(path);
    ASSERT_NE(picture, nullptr);
    // 30 pixels of margin, bars 14 wide every 18 and a bar's room before the weekly group, 16
    // pixels a tap, 16 taps of plot.
    EXPECT_EQ(picture->Width(), 60 + 4 * 18);
    const int base = 30 + 16 * 16;
    const auto rgb = [&](int x, int y) {
        const engine::Color c = picture->PixelAt(x, y);
        return (static_cast<int>(std::lround(c.r * 255)) << 16) | (static_cast<int>(std::lround(c.g * 255)) << 8) |
               static_cast<int>(std::lround(c.b * 255));
    };
    struct Probe {
        int x, y, colour;
    };
    for (const Probe p : {Probe{37, base - 3 * 16, 0x4a90e2}, Probe{37, base - 5 * 16, 0x1c1e2c},
                          Probe{55, base - 1, 0x1c1e2c},
                          Probe{73, base - 7 * 16, 0xf0a030}, Probe{73, base - 8 * 16 + 10, 0xf0a030},
                          Probe{91, base - 15 * 16, 0x55575f}, Probe{2, 2, 0x1c1e2c}}) {
        EXPECT_EQ(rgb(p.x, p.y), p.colour) << p.x << ", " << p.y;
    }
    // Stage 1 and the weekly stage are named under their bars, stage 3 is not; the tap scale
    // stands in the left margin.
    const auto labelled = [&](int x0, int y0, int width, int height) {
        for (int y = y0; y < y0 + height; ++y) {
            for (int x = x0; x < x0 + width; ++x) {
                if (rgb(x, y) == 0xb0b4c8) return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(labelled(30, base + 8, 14, 10));
    EXPECT_TRUE(labelled(66, base + 8, 22, 10));
    EXPECT_FALSE(labelled(89, base + 8, 14, 10));
    EXPECT_TRUE(labelled(0, base - 8 * 16 - 5, 30, 10));

    const std::string table = Measure::Table(rows);
    EXPECT_NE(table.find("    1     4"), std::string::npos) << table;
    EXPECT_NE(table.find("5/10"), std::string::npos) << table;
    EXPECT_NE(table.find("no win within budget"), std::string::npos) << table;
}

}  // namespace

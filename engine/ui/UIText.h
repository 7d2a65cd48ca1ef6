#pragma once
// Text through SDL_ttf: the font (one file covering every language the game speaks), line
// breaking, printed size and rendered pictures of text, both cached. Measuring needs no display,
// so printed sizes are the same in headless runs and tests.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {
class Texture;
}

namespace engine::ui {

enum class TextAlignment { Left, Center, Right };

/// What a label does when its text does not fit its width.
enum class TextOverflow {
    ResizeFreely,  // no wrapping; the label takes the text's size
    ResizeHeight,  // wrapped to the width; the height follows the lines
    Shrink,        // wrapped; the font shrinks until the lines fit the height
    ClampContent,  // wrapped; lines beyond the height are dropped
};

struct TextLayout {
    std::vector<std::string> lines;
    std::vector<float> lineWidths;
    int fontSize = 0;  // after shrinking
    float lineHeight = 0;
    Vec2 printedSize;  // reference pixels
};

class Fonts {
public:
    /// Where the font file is looked for first (Boot sets the packaged copy); afterwards the
    /// system's fonts-wqy-microhei.
    static void SetPreferredPath(const std::string& path);
    /// The file in use; empty (logged once, naming the places tried) when there is none.
    static const std::string& Path();
    /// The font at a pixel size, opened once; null without a font file.
    static TTF_Font* Get(int pixelSize);
    /// Closes every opened size (a new preferred path, the end of a test).
    static void CloseAll();
    /// The characters of the UTF-8 text the font has no glyph for, in order, each once (line
    /// breaks are not drawn, so never missing); every character without a font file.
    static std::u32string MissingGlyphs(const std::string& text);
};

/// Lays text out at `fontSize` reference pixels: explicit "\n" breaks, and with a positive
/// `maxWidth` words (and each CJK character) wrapped to it. `maxHeight` is used by Shrink and
/// ClampContent. Cached by its arguments.
const TextLayout& LayoutText(const std::string& text, int fontSize, float maxWidth, float maxHeight,
                             TextOverflow overflow);
/// The same, bypassing the cache (benchmarks compare the two).
TextLayout LayoutTextUncached(const std::string& text, int fontSize, float maxWidth, float maxHeight,
                              TextOverflow overflow);

/// A white picture of the laid-out lines at `pixelSize` screen pixels (tinted when drawn), each
/// line aligned in the picture's width; cached. Null for empty text or without a font.
std::shared_ptr<Texture> RenderText(const TextLayout& layout, int pixelSize, TextAlignment alignment);

/// Empties both caches (tests, a language change that frees many texts).
void ClearTextCaches();
/// Entries in the picture cache.
std::size_t RenderedTextCount();

}  // namespace engine::ui

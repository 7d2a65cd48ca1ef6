/*
 * Turns UTF-8 text into wrapped, measured lines and then into white pictures, with SDL_ttf
 * measuring and drawing. Layout splits the text at newlines, cuts each paragraph into break units,
 * fills lines greedily and, for some overflow modes, repeats at smaller sizes or drops lines;
 * rendering takes the finished lines and does not wrap again. Both steps get their fonts from one
 * process-wide state that opens a size on first use. Layouts and pictures sit in separate caches
 * whose keys leave out the font file, so changing the font must also empty them.
 */
#include "engine/ui/UIText.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/render/SdlDeleter.h"
#include "engine/render/Texture.h"

namespace engine::ui {
namespace {

constexpr const char* kSystemFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
constexpr std::size_t kCacheLimit = 1024;

struct FontDeleter {
    void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};

// `path` means something only once `resolved` is set; empty then says the search found nothing.
// `sizes` owns the fonts, and a null entry records a size that failed to open.
struct FontState {
    std::string preferred;
    std::string path;
    bool resolved = false;
    std::map<int, std::unique_ptr<TTF_Font, FontDeleter>> sizes;
};

FontState& Font() {
    static FontState state;
    return state;
}

bool IsFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

// One cache of values keyed by strings; over its limit the oldest half goes.
template <class V>
class Cache {
public:
    V* Find(const std::string& key) {
        const auto it = m_entries.find(key);
        if (it == m_entries.end()) return nullptr;
        it->second.used = ++m_clock;
        return &it->second.value;
    }
    // The reference survives the adding of other entries, since the map does not move its
    // elements, but a later Put that trims, or Clear, can end it.
    V& Put(const std::string& key, V value) {
        if (m_entries.size() >= kCacheLimit) Trim();
        auto& entry = m_entries[key];
        entry = {std::move(value), ++m_clock};
        return entry.value;
    }
    void Clear() { m_entries.clear(); }
    std::size_t Size() const { return m_entries.size(); }

private:
    struct Entry {
        V value;
        std::uint64_t used = 0;
    };
    // A hit or a Put takes a new clock value, so no two entries share a stamp. With 1024 entries
    // and the clock at 5000 the cut is 4488, so at most the 513 entries stamped 4488 to 5000 stay;
    // fewer do when repeated hits on one key used up some of those stamps.
    void Trim() {
        const std::uint64_t cut = m_clock - m_entries.size() / 2;
        std::erase_if(m_entries, [cut](const auto& e) { return e.second.used < cut; });
    }
    std::unordered_map<std::string, Entry> m_entries;
    std::uint64_t m_clock = 0;
};

Cache<TextLayout>& Layouts() {
    static Cache<TextLayout> cache;
    return cache;
}
Cache<std::shared_ptr<Texture>>& Pictures() {
    static Cache<std::shared_ptr<Texture>> cache;
    return cache;
}

// Length in bytes of the UTF-8 sequence starting with this byte.
std::size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    if ((lead >> 3) == 0x1E) return 4;
    // A stray continuation byte or an invalid lead counts as one byte, so loops stepping by this
    // length always move forward.
    return 1;
}

// Hangul, kana and CJK ideographs break between any two characters (three-byte sequences from
// U+1100 up); other text breaks at spaces.
bool BreaksAnywhere(const std::string& text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if ((lead >> 4) != 0xE || at + 1 >= text.size()) return false;
    // The third byte is left out, which rounds the code down to a multiple of 64; 0x1100 is such a
    // multiple, so the comparison stays exact. U+1100 is E1 84 80: 0x1000 | 0x100 gives 0x1100.
    const int code = ((lead & 0x0F) << 12) | ((static_cast<unsigned char>(text[at + 1]) & 0x3F) << 6);
    return code >= 0x1100;
}

// Words as break units: a word with the spaces after it, or one CJK character.
std::vector<std::string> BreakUnits(const std::string& paragraph) {
    std::vector<std::string> units;
    std::string current;
    for (std::size_t i = 0; i < paragraph.size();) {
        // A sequence cut off by the end of the text is shortened to the bytes that are there.
        const std::size_t n = std::min(SequenceLength(static_cast<unsigned char>(paragraph[i])), paragraph.size() - i);
        const bool cjk = BreaksAnywhere(paragraph, i);
        // A word directly followed by a CJK character ends here, so a line may break between the
        // two.
        if (cjk && !current.empty() && current.back() != ' ') {
            units.push_back(std::move(current));
            current.clear();
        }
        // The spaces stay with the word before them: "ab  cd" gives "ab  " and "cd".
        if (!cjk && paragraph[i] != ' ' && !current.empty() && current.back() == ' ') {
            units.push_back(std::move(current));
            current.clear();
        }
        current.append(paragraph, i, n);
        if (cjk) {
            units.push_back(std::move(current));
            current.clear();
        }
        i += n;
    }
    if (!current.empty()) units.push_back(std::move(current));
    return units;
}

float Measure(TTF_Font* font, const std::string& text) {
    int w = 0, h = 0;
    if (!font || text.empty() || TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0) return 0;
    return static_cast<float>(w);
}

std::string TrimEnd(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

void WrapParagraph(TTF_Font* font, const std::string& paragraph, float maxWidth, TextLayout& out) {
    std::string line;
    for (const std::string& unit : BreakUnits(paragraph)) {
        const std::string candidate = line + unit;
        // Trailing spaces are not measured, so they cannot push a fitting word to the next line. A
        // unit wider than the box still gets a line of its own, because an empty line accepts
        // anything; a `maxWidth` of 0 turns wrapping off.
        if (maxWidth > 0 && !line.empty() && Measure(font, TrimEnd(candidate)) > maxWidth) {
            out.lines.push_back(TrimEnd(line));
            line = unit;
        } else {
            line = candidate;
        }
    }
    // Runs for an empty paragraph too, which is how a blank line keeps its height.
    out.lines.push_back(TrimEnd(line));
}

TextLayout LayoutAt(TTF_Font* font, const std::string& text, int fontSize, float maxWidth) {
    TextLayout layout;
    layout.fontSize = fontSize;
    // Without a font the layout has no lines at all, which RenderText answers with null.
    if (!font) return layout;
    layout.lineHeight = static_cast<float>(TTF_FontLineSkip(font));
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        WrapParagraph(font, text.substr(start, end == std::string::npos ? std::string::npos : end - start),
                      maxWidth, layout);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    float widest = 0;
    for (const std::string& line : layout.lines) {
        layout.lineWidths.push_back(Measure(font, line));
        widest = std::max(widest, layout.lineWidths.back());
    }
    layout.printedSize = {widest, layout.lineHeight * static_cast<float>(layout.lines.size())};
    return layout;
}

// The text comes last because it may itself contain '|', while the numbers before it cannot. Size
// 24, width 300, height 0 and Shrink give "24|300.000000|0.000000|2|" and then the text.
std::string LayoutKey(const std::string& text, int fontSize, float maxWidth, float maxHeight, TextOverflow overflow) {
    return std::to_string(fontSize) + '|' + std::to_string(maxWidth) + '|' + std::to_string(maxHeight) + '|' +
           std::to_string(static_cast<int>(overflow)) + '|' + text;
}

}  // namespace

void Fonts::SetPreferredPath(const std::string& path) {
    if (Font().preferred == path) return;
    // Open fonts and cached results belong to the old file, so they go before the path changes; an
    // unchanged path returns above and keeps them.
    CloseAll();
    Font().preferred = path;
    Font().resolved = false;
}

const std::string& Fonts::Path() {
    FontState& f = Font();
    if (f.resolved) return f.path;
    // Set before the search, so a failed search is neither repeated nor logged again until a
    // different preferred path is set.
    f.resolved = true;
    const char* env = std::getenv("CRUMBALA_FONT");
    for (const std::string& candidate : {f.preferred, std::string(env ? env : ""), std::string(kSystemFont)}) {
        if (IsFile(candidate)) {
            f.path = candidate;
            return f.path;
        }
    }
    f.path.clear();
    Log::Error("# ui: no font file (tried '", f.preferred, "', $CRUMBALA_FONT, ", kSystemFont,
               "); install fonts-wqy-microhei. Text is not drawn");
    return f.path;
}

TTF_Font* Fonts::Get(int pixelSize) {
    pixelSize = std::clamp(pixelSize, 1, 512);
    FontState& f = Font();
    if (const auto it = f.sizes.find(pixelSize); it != f.sizes.end()) return it->second.get();
    const std::string& path = Path();
    if (path.empty()) return nullptr;
    if (!TTF_WasInit() && TTF_Init() != 0) {
        Log::Error("# ui: SDL_ttf does not start: ", TTF_GetError());
        return nullptr;
    }
    TTF_Font* font = TTF_OpenFontIndex(path.c_str(), pixelSize, 0);
    if (!font) Log::Error("# ui: cannot open font ", path, ": ", TTF_GetError());
    // A failed open is stored as null, so that size is not tried or logged again until CloseAll.
    f.sizes[pixelSize].reset(font);
    return font;
}

// Pointers handed out by Get are invalid after this. The path found earlier is kept, so the next
// Get reopens the same file.
void Fonts::CloseAll() {
    Font().sizes.clear();
    ClearTextCaches();
}

std::u32string Fonts::MissingGlyphs(const std::string& text) {
    TTF_Font* font = Get(32);
    std::u32string missing;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t n = std::min(SequenceLength(lead), text.size() - i);
        // The mask strips the length bits from the lead byte, and each following byte adds six
        // bits. C3 A9 has n = 2: 0xC3 & 0x1F is 3, then 3 << 6 | 0x29 gives U+00E9.
        char32_t code = n == 1 ? lead : lead & (0xFF >> (n + 1));
        for (std::size_t k = 1; k < n; ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += n;
        if (code == '\n' || missing.find(code) != std::u32string::npos) continue;
        if (!font || !TTF_GlyphIsProvided32(font, static_cast<Uint32>(code))) missing += code;
    }
    return missing;
}

TextLayout LayoutTextUncached(const std::string& text, int fontSize, float maxWidth, float maxHeight,
                              TextOverflow overflow) {
    // A text its writer broke into lines keeps those lines when it shrinks: wrapping it as well
    // would strand single words.
    const bool ownLines = overflow == TextOverflow::Shrink && text.find('\n') != std::string::npos;
    // Text that keeps its own lines is laid out unwrapped, but `maxWidth` still counts in
    // `tooBig`, so a long line shrinks the font instead of wrapping.
    const bool wraps = overflow != TextOverflow::ResizeFreely && !ownLines;
    TextLayout layout = LayoutAt(Fonts::Get(fontSize), text, fontSize, wraps ? maxWidth : 0);
    // A word wider than the box (long German compounds) shrinks the text as lines too many do.
    const auto tooBig = [&](const TextLayout& l) {
        return (maxHeight > 0 && l.printedSize.y > maxHeight) || (maxWidth > 0 && l.printedSize.x > maxWidth);
    };
    if (overflow == TextOverflow::Shrink) {
        // Goes down one size at a time, wrapping afresh, and stops at the first that fits. From 24
        // that is at most 20 more layouts (23 to 4); at size 4 the text is kept even if it is
        // still too big.
        for (int size = fontSize - 1; size >= 4 && tooBig(layout); --size) {
            layout = LayoutAt(Fonts::Get(size), text, size, wraps ? maxWidth : 0);
        }
    } else if (overflow == TextOverflow::ClampContent && maxHeight > 0 && layout.lineHeight > 0) {
        // Only whole lines count, and at least one stays: a height of 70 with lines of 30 keeps 2,
        // a height of 20 keeps 1. The width is then taken again, as the widest line may be among
        // those dropped.
        const auto fit = static_cast<std::size_t>(std::max(1.0f, maxHeight / layout.lineHeight));
        if (layout.lines.size() > fit) {
            layout.lines.resize(fit);
            layout.lineWidths.resize(fit);
            float widest = 0;
            for (const float w : layout.lineWidths) widest = std::max(widest, w);
            layout.printedSize = {widest, layout.lineHeight * static_cast<float>(fit)};
        }
    }
    return layout;
}

// The result lives in the cache, so copy it rather than hold the reference across later layouts or
// a cache clear.
const TextLayout& LayoutText(const std::string& text, int fontSize, float maxWidth, float maxHeight,
                             TextOverflow overflow) {
    const std::string key = LayoutKey(text, fontSize, maxWidth, maxHeight, overflow);
    if (const TextLayout* found = Layouts().Find(key)) return *found;
    return Layouts().Put(key, LayoutTextUncached(text, fontSize, maxWidth, maxHeight, overflow));
}

std::shared_ptr<Texture> RenderText(const TextLayout& layout, int pixelSize, TextAlignment alignment) {
    if (layout.lines.empty() || layout.printedSize.x <= 0) return nullptr;
    std::string key = std::to_string(pixelSize) + '|' + std::to_string(static_cast<int>(alignment));
    for (const std::string& line : layout.lines) key += '\n' + line;
    // Callers get a shared pointer of their own, so a picture trimmed from the cache lives on
    // while it is in use.
    if (const auto* found = Pictures().Find(key)) return *found;

    TTF_Font* font = Fonts::Get(pixelSize);
    if (!font) return nullptr;
    const int skip = TTF_FontLineSkip(font);
    std::vector<SurfacePtr> rendered;
    int width = 1;
    for (const std::string& line : layout.lines) {
        SDL_Surface* s = line.empty() ? nullptr : TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
        // The width comes from the rendered lines, not from the layout, whose widths were measured
        // at its own font size and may differ from `pixelSize`.
        if (s) width = std::max(width, s->w);
        // Null surfaces are kept as well, so the index still gives the row and a blank line leaves
        // its gap.
        rendered.emplace_back(s);
    }
    const int height = std::max(1, skip * static_cast<int>(layout.lines.size()));
    const SurfacePtr canvas(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!canvas) return nullptr;
    // Transparent white rather than transparent black, so mixing edge pixels with their neighbours
    // when scaling does not darken the glyphs.
    SDL_FillRect(canvas.get(), nullptr, SDL_MapRGBA(canvas->format, 255, 255, 255, 0));
    for (std::size_t i = 0; i < rendered.size(); ++i) {
        SDL_Surface* line = rendered[i].get();
        if (!line) continue;
        // Copies colour and alpha as they are instead of blending them into the canvas.
        SDL_SetSurfaceBlendMode(line, SDL_BLENDMODE_NONE);
        const int free = width - line->w;
        // In a picture 100 wide, a line of 60 leaves 40 free: it starts at 0, 20 or 40 for left,
        // centre or right.
        const int x = alignment == TextAlignment::Left ? 0 : alignment == TextAlignment::Right ? free : free / 2;
        SDL_Rect to{x, skip * static_cast<int>(i), line->w, line->h};
        SDL_BlitSurface(line, nullptr, canvas.get(), &to);
    }
    return Pictures().Put(key, Texture::FromSurface(canvas.get(), "text"));
}

void ClearTextCaches() {
    Layouts().Clear();
    Pictures().Clear();
}

std::size_t RenderedTextCount() { return Pictures().Size(); }

}  // namespace engine::ui

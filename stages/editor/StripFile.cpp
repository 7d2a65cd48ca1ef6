/*
 * Puts edited outlines back into the text of a strip file and saves that text. WithOutlines walks
 * the XML as plain text, not as a parsed tree, and copies every character through except the
 * points values, which it swaps for PointsText. WriteReplacing then saves a string by way of a
 * temporary file. Nothing is kept between calls; failure is told by the return value, with the
 * reason in `error`.
 */
#include "stages/editor/StripFile.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;
using engine::Vec2;

namespace {

// Prints four fixed decimals, then trims: 1.5 gives "1.5000" and then "1.5", while 10 gives
// "10.0000", "10." and "10". The point stops the trimming, so zeros of the whole part stay. A tiny
// negative such as -0.00001 ends as "-0" and is written "0".
std::string Number(float value) {
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
    std::string text = ec == std::errc() ? std::string(buffer, end) : "0";
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text == "-0" ? "0" : text;
}

// The value span of attribute `name` inside one element's text, or none.
std::optional<std::pair<std::size_t, std::size_t>> AttributeSpan(const std::string& element, const char* name) {
    // The gap in front keeps `no` from matching the tail of a longer attribute name.
    const std::string key = std::string(" ") + name + "=\"";
    std::size_t at = element.find(key);
    if (at == std::string::npos) {
        // Attributes may also be separated by a tab or a line break.
        for (const char gap : {'\t', '\n', '\r'}) {
            at = element.find(gap + key.substr(1));
            if (at != std::string::npos) break;
        }
    }
    if (at == std::string::npos) return std::nullopt;
    // Each form of the key has the same length, so this holds whichever gap matched.
    const std::size_t begin = at + key.size();
    const std::size_t end = element.find('"', begin);
    if (end == std::string::npos) return std::nullopt;
    return std::pair{begin, end};
}

}  // namespace

std::string StripFile::PointsText(const std::vector<Vec2>& outline) {
    std::string text;
    for (const Vec2 p : outline) text += (text.empty() ? "" : " ") + Number(p.x) + "," + Number(p.y);
    return text;
}

std::optional<std::string> StripFile::WithOutlines(const std::string& xml, const std::vector<StripTile>& tiles,
                                                   std::string& error) {
    std::string out;
    std::vector<int> written;
    std::size_t pos = 0;
    while (pos < xml.size()) {
        // Both searches start again from `pos`, so the nearer of comment and tag is handled first.
        const std::size_t comment = xml.find("<!--", pos);
        const std::size_t tag = xml.find("<Tile", pos);
        if (tag == std::string::npos) break;
        if (comment != std::string::npos && comment < tag) {
            // A tile written inside a comment is not a tile.
            const std::size_t close = xml.find("-->", comment);
            // An unclosed comment runs to the end of the text.
            const std::size_t next = close == std::string::npos ? xml.size() : close + 3;
            out.append(xml, pos, next - pos);
            pos = next;
            continue;
        }
        const std::size_t end = xml.find('>', tag);
        if (end == std::string::npos) break;
        std::string element = xml.substr(tag, end - tag);
        const auto no = AttributeSpan(element, "no");
        const auto points = AttributeSpan(element, "points");
        int number = -1;
        // `number` stays -1 when the attribute is missing or is not a number.
        if (no) std::from_chars(element.data() + no->first, element.data() + no->second, number);
        const auto tile = std::find_if(tiles.begin(), tiles.end(), [&](const StripTile& t) { return t.no == number; });
        if (points && tile != tiles.end()) {
            element.replace(points->first, points->second - points->first, PointsText(tile->outline));
            written.push_back(number);
        }
        out.append(xml, pos, tag - pos);
        out += element;
        // The '>' was left out of `element`; it is copied with the next stretch of text.
        pos = end;
    }
    out.append(xml, pos, std::string::npos);
    // One tile without a place to go fails the whole call, so no partly updated text is returned.
    for (const StripTile& tile : tiles) {
        if (std::find(written.begin(), written.end(), tile.no) == written.end()) {
            error = "the strip file has no <Tile no=\"" + std::to_string(tile.no) + "\" points=...> to write into";
            return std::nullopt;
        }
    }
    return out;
}

bool StripFile::WriteReplacing(const std::string& path, const std::string& text, std::string& error) {
    const fs::path target(path);
    const fs::path temporary = target.string() + ".saving";
    {
        // The inner scope closes the stream before the rename below.
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file || !file.write(text.data(), static_cast<std::streamsize>(text.size())) || !file.flush()) {
            error = "cannot write " + temporary.string() + " (" + std::strerror(errno) + "); " + path +
                    " is unchanged";
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temporary, target, ec);
    if (ec) {
        error = "cannot replace " + path + " (" + ec.message() + "); it is unchanged";
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

/*
 * Turns a block string into a strip number and tile keys. The first part between underscores is
 * the strip number and must be stored first, because each later token builds its key from it.
 * Malformed parts are logged and skipped, while out-of-range numbers and unknown letters refuse
 * the string.
 */
#include "data/tbStage.h"

#include <charconv>
#include <string>

#include "engine/core/Log.h"

namespace {

enum class Number { Ok, NotANumber, OutOfRange };

// The whole text as a number within [low, high]; a number too big for an int is out of range too.
Number ParseInt(std::string_view text, int low, int high, int& out) {
    // Parsed into a local so that out changes only on Ok. "7x" and an empty text are NotANumber;
    // "-1" parses and then fails a low bound of 0.
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc::result_out_of_range) return Number::OutOfRange;
    if (ec != std::errc() || end != text.data() + text.size()) return Number::NotANumber;
    if (value < low || value > high) return Number::OutOfRange;
    out = value;
    return Number::Ok;
}

bool Refuse(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return false;
}

}  // namespace

// With k = 0, "12_G3_S5" sets nBlocks[0] to 12 and adds 123 to the Glass list and 125 to the Stone
// list. A refusal does not take back keys already added, so the caller has to drop the record, as
// the stage reader does.
bool tbStage::SplitBlock(std::string_view strBlock, int k, std::string* why, std::string_view where) {
    const std::string lead = where.empty() ? std::string("# ") : "# " + std::string(where) + " : ";
    if (strBlock.find(' ') != std::string_view::npos) return Refuse(why, "a blank in the block string");
    if (strBlock.empty()) return true;
    if (k < 0 || k >= MAX_BLOCK) return Refuse(why, "no strip place " + std::to_string(k + 1));

    std::size_t start = 0;
    bool first = true;
    // The bound includes size() so that a trailing underscore still yields its empty last token;
    // after the final part start is size() + 1.
    while (start <= strBlock.size()) {
        const std::size_t end = std::min(strBlock.find('_', start), strBlock.size());
        const std::string_view part = strBlock.substr(start, end - start);
        start = end + 1;
        if (first) {
            first = false;
            const Number strip = ParseInt(part, 0, MAX_STRIP_NO, nBlocks[k]);
            if (strip == Number::OutOfRange) {
                nBlocks[k] = 0;
                return Refuse(why, "strip number " + std::string(part) + " is outside 0.." +
                                       std::to_string(MAX_STRIP_NO));
            }
            if (strip == Number::NotANumber) {
                engine::Log::Warning(lead, "block string with a bad strip number : ", std::string(strBlock));
                nBlocks[k] = 0;
                // Without a strip number no key can be built, so the remaining tokens are passed
                // over.
                return true;
            }
            continue;
        }
        // A token must name a material row: a letter without one is a tile the game cannot give.
        const int material = part.empty() ? -1 : TileMaterialOfToken(part);
        if (!part.empty() && material < 0) {
            return Refuse(why, "token " + std::string(part) + " : no tile material row has the letter " +
                                   std::string(1, part.front()) + " (the rows' letters are " +
                                   std::string(TileMaterialLetters()) + ")");
        }
        // The number is read from the second character on, though the letter may match anywhere:
        // "3G" finds Glass, then fails on "G" and is skipped.
        int tileNo = 0;
        const Number tile =
            part.empty() ? Number::NotANumber : ParseInt(part.substr(1), 0, MAX_TILE_NO, tileNo);
        if (tile == Number::OutOfRange) {
            return Refuse(why, "tile number " + std::string(part.substr(1)) + " is outside 0.." +
                                   std::to_string(MAX_TILE_NO));
        }
        // An empty token, or a letter without a tile number, a valid file never has: skipped.
        if (tile != Number::Ok) {
            engine::Log::Warning(lead, "block string token skipped : ", std::string(part), " in ",
                                 std::string(strBlock));
            continue;
        }
        // Empty tokens have left the loop by now, so material is a valid index. A tile number of
        // at most 9 keeps strips apart: strip 7 ends at 79 and strip 8 starts at 80.
        nMatTileList[material].push_back(tileNo + nBlocks[k] * 10);
    }
    return true;
}

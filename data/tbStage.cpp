#include "data/tbStage.h"

#include <charconv>
#include <string>

#include "engine/core/Log.h"

namespace {

bool ParseInt(std::string_view text, int& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

// The material list a token names: the first of G, S, B that it contains.
int MaterialOfToken(std::string_view token) {
    if (token.find('G') != std::string_view::npos) return 0;
    if (token.find('S') != std::string_view::npos) return 1;
    if (token.find('B') != std::string_view::npos) return 2;
    return -1;
}

}  // namespace

bool tbStage::SplitBlock(std::string_view strBlock, int k) {
    if (strBlock.find(' ') != std::string_view::npos) return false;
    if (strBlock.empty()) return true;
    if (k < 0 || k >= MAX_BLOCK) return false;

    std::size_t start = 0;
    bool first = true;
    while (start <= strBlock.size()) {
        const std::size_t end = std::min(strBlock.find('_', start), strBlock.size());
        const std::string_view part = strBlock.substr(start, end - start);
        start = end + 1;
        if (first) {
            first = false;
            if (!ParseInt(part, nBlocks[k])) {
                engine::Log::Warning("# block string with a bad strip number : ", std::string(strBlock));
                nBlocks[k] = 0;
                return true;
            }
            continue;
        }
        // Tokens a valid file never has (no material letter, no number, empty) are skipped.
        const int material = MaterialOfToken(part);
        int tileNo = 0;
        if (part.empty() || material < 0 || !ParseInt(part.substr(1), tileNo)) {
            engine::Log::Warning("# block string token skipped : ", std::string(part), " in ", std::string(strBlock));
            continue;
        }
        nMatTileList[material].push_back(tileNo + nBlocks[k] * 10);
    }
    return true;
}

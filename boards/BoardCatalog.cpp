/*
 * Builds the set of score boards and checks ids and packed scores against it. A catalog comes
 * either from the stage table's XML or from a plain text list; both ways end in Add, and both give
 * nullopt with a logged error rather than an empty or partly read catalog. Find then looks a board
 * up by id, and Holds tests a packed value against that board's limit.
 */
#include "boards/BoardCatalog.h"

#include <pugixml.hpp>

#include <charconv>
#include <cstdio>
#include <set>
#include <sstream>

#include "engine/core/Log.h"
#include "platform/time/Culture.h"

namespace boards {
namespace {

constexpr const char* kTag = "boards";

// The whole text must be one number: from_chars stops at the first foreign character, so "12x"
// fails on the end check, and empty or overflowing text fails on the error code.
bool ParseInt(std::string_view text, std::int64_t& out) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc() && end == text.data() + text.size();
}

bool IsBoardId(std::string_view id) {
    if (id.empty() || id.size() > 64) return false;
    for (const char c : id)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

}  // namespace

// Pads to at least two digits: 7 gives "Level_07", 123 gives "Level_123".
std::string BoardCatalog::BoardId(int rankNo) {
    char text[32];
    std::snprintf(text, sizeof text, "Level_%02d", rankNo);
    return text;
}

int BoardCatalog::OpenWeek(const platform::DateTime& utcNow) {
    return platform::Culture::SharedWeekOfYear(utcNow.AddSeconds(kWeekUtcOffsetHours * 3600.0));
}

std::optional<BoardCatalog> BoardCatalog::FromStageTable(std::string_view xml) {
    pugi::xml_document table;
    if (!table.load_buffer(xml.data(), xml.size()) || !table.child("Table")) {
        engine::Log::Error(kTag, ": the stage table is not readable");
        return std::nullopt;
    }
    std::set<int> rankNos;
    for (const pugi::xpath_node& row : table.select_nodes("/Table/Object[@nRankNo]")) {
        const int rankNo = row.node().attribute("nRankNo").as_int();
        // as_int gives 0 for text that is no number, so such rows drop out here; the set merges
        // rows sharing a board.
        if (rankNo > 0 && rankNo != kQuestBoard && rankNo != kLevelStarBoard) rankNos.insert(rankNo);
    }
    if (rankNos.empty()) {
        engine::Log::Error(kTag, ": the stage table names no board");
        return std::nullopt;
    }
    BoardCatalog catalog;
    // Taken before the weekly numbers join the set, so the limit of the two sum boards counts
    // stage boards alone.
    const auto sums = kStageMaxScore * static_cast<std::int64_t>(rankNos.size());
    for (int week = 1; week <= kWeekCountMax; ++week) rankNos.insert(kWeeklyBoardOffset + week);
    for (const int rankNo : rankNos) {
        const bool weekly = rankNo > kWeeklyBoardOffset && rankNo <= kWeeklyBoardOffset + kWeekCountMax;
        catalog.Add({BoardId(rankNo), kStageMaxScore, false, weekly ? rankNo - kWeeklyBoardOffset : 0});
    }
    catalog.Add({BoardId(kQuestBoard), sums, false});
    catalog.Add({BoardId(kLevelStarBoard), sums, false});
    return catalog;
}

std::optional<BoardCatalog> BoardCatalog::FromList(std::string_view text) {
    BoardCatalog catalog;
    std::istringstream lines{std::string(text)};
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string id, max, order, extra;
        // Blank and comment-only lines are skipped but still counted, keeping the logged line
        // number true.
        if (!(words >> id)) continue;
        std::int64_t maxScore = 0;
        words >> max >> order >> extra;
        const bool orderOk = order.empty() || order == "lower";
        // The largest packed value stays exact in the store's double scores (below 2^53).
        const bool maxOk = ParseInt(max, maxScore) && maxScore >= 0 && maxScore <= 9'000'000'000'000;
        if (!IsBoardId(id) || !maxOk || !orderOk || !extra.empty()) {
            engine::Log::Error(kTag, ": board list line ", number, " is not `ID MAX_SCORE [lower]`");
            return std::nullopt;
        }
        catalog.Add({id, maxScore, order == "lower"});
    }
    if (catalog.Size() == 0) {
        engine::Log::Error(kTag, ": the board list names no board");
        return std::nullopt;
    }
    return catalog;
}

void BoardCatalog::Add(BoardDefinition board) {
    // The key is a copy because the board, with its own id, is moved into the map. A repeated id
    // replaces the earlier board.
    std::string id = board.id;
    m_boards.insert_or_assign(std::move(id), std::move(board));
}

// The result points into the catalog, so it must not outlive it.
const BoardDefinition* BoardCatalog::Find(std::string_view id) const {
    const auto it = m_boards.find(id);
    return it == m_boards.end() ? nullptr : &it->second;
}

// A value is score * 1000 + country, the country being two five-bit indices below 26. 1234035
// splits into score 1234 and country 35, which is indices 1 and 3.
bool BoardCatalog::Holds(const BoardDefinition& board, std::int64_t value) {
    if (value < 0 || value / 1000 > board.maxScore) return false;
    const auto country = static_cast<int>(value % 1000);
    return (country >> 5) < 26 && (country & 31) < 26;
}

}  // namespace boards

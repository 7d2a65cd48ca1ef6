#pragma once
// The boards the service accepts, and what each can hold. A board value packs the score and the
// player's country the way the game stores it: score × 1000 + country number, the number made of
// two capital letters as (first − 'A') × 32 + (second − 'A').
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/time/DateTime.h"

namespace boards {

/// A board the service takes scores on: its name, the scores it can hold and when it is open.
struct BoardDefinition {
    std::string id;             // "Level_01"
    std::int64_t maxScore = 0;  // the largest score before packing
    bool lowerIsBetter = false;
    int week = 0;  // a week's own board (1..53) takes submissions only in that week; 0: always
};

class BoardCatalog {
public:
    /// A stage board's best score: a win of 100.00 % stored in hundredths.
    static constexpr std::int64_t kStageMaxScore = 10'000;
    static constexpr int kQuestBoard = 98;
    static constexpr int kLevelStarBoard = 99;
    /// Board 200 + week is the week's own board; weeks run Sunday to Saturday by the game's one
    /// week rule, on the clock of the weekly challenge (UTC-7, where its days begin).
    static constexpr int kWeeklyBoardOffset = 200;
    static constexpr int kWeekCountMax = 53;
    static constexpr int kWeekUtcOffsetHours = -7;
    /// The week of the year whose board is open at a UTC moment.
    static int OpenWeek(const platform::DateTime& utcNow);

    /// "Level_" + the number, at least two digits, as the game names its boards.
    static std::string BoardId(int rankNo);

    /// The stage table's rank numbers, plus the quest and level-star boards, which sum bests of
    /// the stages and so hold the stage maximum times the number of stage boards, and the 53
    /// weeks' own boards (201..253), each open in its week only. Nothing (logged)
    /// when the text is not a stage table.
    static std::optional<BoardCatalog> FromStageTable(std::string_view xml);
    /// One board a line: `ID MAX_SCORE [lower]`; `#` starts a comment. Nothing (logged, with the
    /// line number) on a bad line or no board at all.
    static std::optional<BoardCatalog> FromList(std::string_view text);

    void Add(BoardDefinition board);
    const BoardDefinition* Find(std::string_view id) const;
    std::size_t Size() const { return m_boards.size(); }
    const std::map<std::string, BoardDefinition, std::less<>>& Boards() const { return m_boards; }

    /// Whether a packed value is one the board can hold: a score in 0..maxScore and a country of
    /// two letters A..Z.
    static bool Holds(const BoardDefinition& board, std::int64_t value);

private:
    std::map<std::string, BoardDefinition, std::less<>> m_boards;
};

}  // namespace boards

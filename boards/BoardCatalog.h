#pragma once
// The boards the service accepts, and what each can hold. A board value packs the score and the
// player's country the way the game stores it: score × 1000 + country number, the number made of
// two capital letters as (first − 'A') × 32 + (second − 'A').
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace boards {

struct BoardSpec {
    std::string id;             // "Level_01"
    std::int64_t maxScore = 0;  // the largest score before packing
    bool lowerIsBetter = false;
};

class BoardCatalog {
public:
    /// A stage board's best score: a win of 100.00 % stored in hundredths.
    static constexpr std::int64_t kStageMaxScore = 10'000;
    static constexpr int kQuestBoard = 98;
    static constexpr int kLevelStarBoard = 99;

    /// "Level_" + the number, at least two digits, as the game names its boards.
    static std::string BoardId(int rankNo);

    /// The stage table's rank numbers, plus the quest and level-star boards, which sum bests of
    /// the stages and so hold the stage maximum times the number of stage boards. Nothing (logged)
    /// when the text is not a stage table.
    static std::optional<BoardCatalog> FromStageTable(std::string_view xml);
    /// One board a line: `ID MAX_SCORE [lower]`; `#` starts a comment. Nothing (logged, with the
    /// line number) on a bad line or no board at all.
    static std::optional<BoardCatalog> FromList(std::string_view text);

    void Add(BoardSpec spec);
    const BoardSpec* Find(std::string_view id) const;
    std::size_t Size() const { return m_boards.size(); }
    const std::map<std::string, BoardSpec, std::less<>>& Boards() const { return m_boards; }

    /// Whether a packed value is one the board can hold: a score in 0..maxScore and a country of
    /// two letters A..Z.
    static bool Holds(const BoardSpec& board, std::int64_t value);

private:
    std::map<std::string, BoardSpec, std::less<>> m_boards;
};

}  // namespace boards

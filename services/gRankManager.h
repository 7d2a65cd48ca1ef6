#pragma once
// Leaderboard constants shared with the play settings, the display text of board values, and
// score submission. Boards and sign-in join it with the online services; until then a submission
// is logged and kept as the last one sent.
#include <cstdint>
#include <optional>
#include <string>

#include "app/SingletonComponent.h"

enum class RankType { Point = 0, Star = 1, Distance = 2, Score = 3, Zorvik = 4, Percent = 5 };

class gRankManager : public SingletonComponent<gRankManager> {
public:
    static constexpr int WEEKLY_RANKNO_OFFSET = 200;
    /// Weekly boards are all one board (200) while this holds.
    static constexpr bool WEEKLY_LAST_RANK_DISABLE = true;
    static constexpr int INIT_RANK_TIME = 99999;
    static constexpr std::int64_t INIT_RANK_SCORE = 0;
    static constexpr std::int64_t INIT_RANK_SCORE_LOST = 999999999;

    struct cSubmission {
        int nRankNo = 0;
        std::int64_t nScore = 0;
    };

    static bool IsWeekly(int nRankNo) { return nRankNo >= WEEKLY_RANKNO_OFFSET; }
    static std::string GetScoreString(std::int64_t nScore, RankType type);

    void SubmitScore(int nRankNo, std::int64_t nScore);
    const std::optional<cSubmission>& LastSubmission() const { return m_lastSubmission; }

private:
    std::optional<cSubmission> m_lastSubmission;
};

#pragma once
// The game's one contact with the leaderboards: a board per ranked stage, pages of rows cached by
// rank, the player's own row per board, score reports, and the display text of board values.
// Every value a board holds carries a country in its last three digits (score × 1000 + country
// number), so each row can show a flag.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "base/Define.h"
#include "base/SingletonComponent.h"

namespace platform::online {
class Leaderboard;
struct ScorePage;
struct ScoreRecord;
}  // namespace platform::online

enum class RankType { Point = 0, Star = 1, Distance = 2, Score = 3, Zorvik = 4, Percent = 5 };

/// One leaderboard row.
struct cUser {
    std::int32_t nRank = 0;  // 1-based; 0 or less: no rank
    std::string strName;
    std::int64_t nScore = 0;  // with the country split off
    std::string strCountry;
    std::string strPlayerId;
};

class gRankManager : public SingletonComponent<gRankManager> {
public:
    /// Whether the player is signed in to the game services; submissions wait for it. Filled by
    /// the start-up from the sign-in manager above.
    static inline std::function<bool()> IsSignedIn;

    enum class eLoadStatus { None = 0, Request = 1, Loaded = 2 };

    static constexpr int LOAD_COUNT_AT_BASE = 10;
    static constexpr int LOAD_COUNT_AT_WIFI = 25;
    static constexpr int INIT_RANK_TIME = 99999;
    static constexpr std::int64_t INIT_RANK_SCORE = Define::INIT_RANK_SCORE;
    static constexpr std::int64_t INIT_RANK_SCORE_LOST = 999999999;
    static constexpr std::int64_t INIT_RANK_STAR = 0;
    static constexpr std::int64_t INIT_RANK_DISTANCE = 0;
    static constexpr int QUEST_RANKNO = 98;
    static constexpr int LEVEL_STAR_RANKNO = 99;
    static constexpr int WEEKLY_RANKNO_OFFSET = 200;
    /// Weekly boards are all one board (200) while this holds, and no weekly reward is paid: a
    /// player's own boards.db has nobody to beat. The start-up clears it when the shared boards
    /// are on (a boards_url), where every week has its own board that closes when the week ends.
    static inline bool WEEKLY_LAST_RANK_DISABLE = true;
    /// The weeks' own boards while they are apart: 200 + week, weeks 1..53.
    static constexpr int WEEKLY_WEEK_COUNT_MAX = 53;
    /// The two lobby boards, which no stage owns: their values are sums the game keeps (below).
    static constexpr std::array<int, 2> LOBBY_RANKNOS{QUEST_RANKNO, LEVEL_STAR_RANKNO};
    /// A stage's best when the ball rests dead centre: 100.00 in hundredths.
    static constexpr std::int64_t FULL_STAGE_SCORE = 10000;

    /// One board.
    struct cRank {
        std::string szId;
        RankType eType = RankType::Score;
        std::int64_t nInitValue = INIT_RANK_SCORE;
        cUser myInfo;
        std::map<int, cUser> Ranks;  // added or replaced, never removed
        bool bMaxDowned = false;
        // Kept between requests: the platform's cursor lives in it, so "more" goes on from there.
        std::shared_ptr<platform::online::Leaderboard> handle;
    };

    static bool IsWeekly(int nRankNo) { return nRankNo >= WEEKLY_RANKNO_OFFSET; }
    static bool IsLobbyBoard(int nRankNo) { return nRankNo == QUEST_RANKNO || nRankNo == LEVEL_STAR_RANKNO; }
    /// A lobby board's value now, from the stored stage bests of the stage table: board 99 adds up
    /// the best of every level, board 98 the best of every weekly stage (hundredths, as a stage's).
    /// 0 for any other board.
    static std::int64_t LobbyBoardValue(int nRankNo);
    /// The lobby board a stage's best adds to: 99 for a level, 98 for a weekly stage, else 0.
    static int LobbyBoardOf(int nLevel);
    /// "Level_" + the board number, at least two digits.
    static std::string BoardId(int nRankNo);
    static std::string GetScoreString(std::int64_t nScore, RankType type);

    /// Country number of a code: two capital letters give 0..825, anything else 0.
    static int CountryNo(const std::string& country);
    /// score × 1000 + the country number of the code.
    static std::int64_t MergeScore_3(std::int64_t nScore, const std::string& country);
    /// With the device's country.
    static std::int64_t MergeScore_3(std::int64_t nScore);
    /// False (logged, outputs untouched) for a negative value.
    static bool SplitScore_3(std::int64_t nValue, std::string& strCountry, std::int64_t& nScore);

    /// The boards of the stage table and the two lobby boards; called once sign-in succeeds.
    void InitRank();
    /// Starts loading one page (the top page for start rank 0); false when refused.
    bool ReqRanking(int nRankNo, int nStartRank);
    void SubmitScore(int nRankNo, std::int64_t nScore);
    /// Reads the player's own rank on a board, apart from the pages the panels load: 0 when the
    /// player has no row there, nothing when the board could not be read fresh (unreachable, or
    /// only the rows last fetched), so a caller never settles on a guess.
    void ReadMyRank(int nRankNo, std::function<void(std::optional<int> nRank)> done);
    /// Reports a lobby board's value (LobbyBoardValue) when there is one; the platform keeps a
    /// board's highest, so reporting again after a stage best or at an opening is harmless.
    void SubmitLobbyBoard(int nRankNo);

    // A board number without a board reads as an empty board.
    const cUser& MY_RANK(int nRankNo) const;
    void ClearMyRank(int nRankNo);
    const std::map<int, cUser>& RANKS(int nRankNo) const;
    RankType GET_TYPE(int nRankNo) const;
    std::int64_t BEST_SCORE(int nRankNo) const;
    std::int64_t WORLD_SCORE(int nRankNo) const;
    /// Whether the rankings panel must load the board from the top again.
    bool IsNeedDownload(int nRankNo);
    bool IsEmptyRanks(int nRankNo) const;
    /// The end of the board of the latest request has been reached (the argument is not used).
    bool IsMaxDowned(int nMaxRank) const;
    bool HasBoard(int nRankNo) const { return m_RankLBs.contains(nRankNo); }

    eLoadStatus eLOADED_STATUS() const { return m_eLoadedStatus; }
    void eLOADED_STATUS(eLoadStatus status) { m_eLoadedStatus = status; }
    /// Rows asked for by the request in flight; once it arrived, the rows received.
    int LoadCount() const { return m_nLoadCount; }
    bool SUBMIT_BEST() const { return m_bSubmitBest; }

private:
    cRank* Board(int nRankNo);
    const cRank* Board(int nRankNo) const;
    /// The board's handle, made once; null (logged) when the platform does not know the board.
    platform::online::Leaderboard* CreateLeaderboardWithGlobalID(cRank& board, int nCount);
    void OnLoadedScoresList(const platform::online::ScorePage& page);
    void UpdateMyScore(const std::optional<platform::online::ScoreRecord>& record);
    void StoreRows(cRank& board, const platform::online::ScorePage& page);
    void OnSubmitted(int nRankNo, std::int64_t nScore, bool success, const std::string& error);
    static int PageSize();

    eLoadStatus m_eLoadedStatus = eLoadStatus::None;
    /// The handles of own-rank reads, one per board, kept here rather than by their own callbacks
    /// (a handle that held itself through its callback would never be freed).
    std::map<int, std::shared_ptr<platform::online::Leaderboard>> m_rankReads;
    std::map<int, cRank> m_RankLBs;
    int m_nLoadCount = 0;
    int m_nRankNo = 0;
    int m_nStartRank = 0;
    bool m_bSubmitBest = false;
    cRank m_noBoard;  // what lookups of a missing board read
};

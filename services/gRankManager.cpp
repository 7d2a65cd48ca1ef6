/*
 * Keeps the leaderboard state between the platform's score service and the panels that show it. A
 * board has to be registered by InitRank first: page loads and submissions for an unregistered
 * number are refused, while lookups read the empty m_noBoard. ReqRanking asks for a page, and the
 * reply goes through OnLoadedScoresList, which caches the rows by rank and takes the player's own
 * row from the top page. One set of request fields serves all boards, so a second load is refused
 * while one is pending. Scores travel merged with a country number and are split again before they
 * are stored.
 */
#include "services/gRankManager.h"

#include <algorithm>
#include <cstdio>

#include "base/Global.h"
#include "base/MsgBox.h"
#include "data/TableManager.h"
#include "engine/core/Log.h"
#include "persistence/DataManager.h"
#include "persistence/PrefsManager.h"
#include "platform/online/GameServices.h"
#include "platform/time/Culture.h"

using engine::Log;
using platform::online::GameServices;
using platform::online::ScorePage;
using platform::online::ScoreRecord;

namespace {

// Boards and saves keep a score as hundredths; every board shows it as the result panel does.
std::string Hundredths(std::int64_t value) {
    return platform::Culture::Current().FormatScore(value);
}

// Bytes 4, 3 and 2 of the value, each two wide.
std::string StarFields(std::int64_t value) {
    char text[48];
    // The two lowest bytes are not shown: 0x0302010000 reads as 3, 2 and 1.
    std::snprintf(text, sizeof text, "%2d   %2d   %2d", static_cast<int>((value >> 32) & 0xFF),
                  static_cast<int>((value >> 24) & 0xFF), static_cast<int>((value >> 16) & 0xFF));
    return text;
}

// The low four bits form the second field, so it stays within 0 to 15: 37 is 2 * 16 + 5 and prints
// 2 and 5.
std::string ZorvikFields(std::int64_t value) {
    char text[48];
    std::snprintf(text, sizeof text, "%3lld    %2lld", static_cast<long long>(value >> 4),
                  static_cast<long long>(value & 15));
    return text;
}

// Shows the split score beside the raw board value, so the two can be compared. snprintf cuts the
// line at 159 characters.
std::string DumpLine(const cUser& row, std::int64_t value) {
    char text[160];
    std::snprintf(text, sizeof text, "  %3d %-20s %4lld %s %lld\n", row.nRank, row.strName.c_str(),
                  static_cast<long long>(row.nScore), row.strCountry.c_str(), static_cast<long long>(value));
    return text;
}

}  // namespace

// InitRank and ReadMyRank both take the name from here, so they reach the same board. Two digits
// are a minimum: 7 gives Level_07, 201 gives Level_201.
std::string gRankManager::BoardId(int nRankNo) {
    char text[32];
    std::snprintf(text, sizeof text, "Level_%02d", nRankNo);
    return text;
}

// Types differ in the value that stands for no score and shows as dashes, so the type must match
// the board: 0 is a dash for Percent but 99999 is the dash for Point. Distance has no such value
// and prints the plain number.
std::string gRankManager::GetScoreString(std::int64_t nScore, RankType type) {
    switch (type) {
        case RankType::Point:
            return nScore == INIT_RANK_TIME ? "-" : Hundredths(nScore);
        case RankType::Star:
            return nScore == INIT_RANK_STAR ? " -    -    - " : StarFields(nScore);
        case RankType::Score:
            return nScore == INIT_RANK_SCORE || nScore == INIT_RANK_SCORE_LOST ? "-" : Hundredths(nScore);
        case RankType::Zorvik:
            return nScore == INIT_RANK_SCORE_LOST ? "-" : ZorvikFields(nScore);
        case RankType::Percent:
            return nScore == 0 ? "-" : Hundredths(nScore);
        case RankType::Distance:
        default:
            return std::to_string(nScore);
    }
}

// ---- Letter packing ------------------------------------------------------------------------

int gRankManager::CountryNo(const std::string& country) {
    const auto capital = [](char c) { return c >= 'A' && c <= 'Z'; };
    if (country.size() != 2 || !capital(country[0]) || !capital(country[1])) return 0;
    // Five bits per letter keep the number below 1000, so it fits the three digits MergeScore_3
    // leaves free: KR is 10 * 32 + 17 = 337, and ZZ is 825. AA is 0 as well, the same as an
    // unusable code.
    return (country[0] - 'A') * 32 + (country[1] - 'A');
}

// With KR, 1234 becomes 1234337. The country adds at most 825, less than one point of score, so
// merged values sort by score first.
std::int64_t gRankManager::MergeScore_3(std::int64_t nScore, const std::string& country) {
    return nScore * 1000 + CountryNo(country);
}

std::int64_t gRankManager::MergeScore_3(std::int64_t nScore) {
    return MergeScore_3(nScore, DataManager::instance()->COUNTRY_CODE());
}

// Undoes MergeScore_3: 1234337 gives the score 1234 and the remainder 337, where 337 >> 5 = 10 is
// K and 337 & 31 = 17 is R. A country number of 0 comes back as AA.
bool gRankManager::SplitScore_3(std::int64_t nValue, std::string& strCountry, std::int64_t& nScore) {
    // The remainder of a negative value is negative too, and its bits would pick unrelated
    // letters.
    if (nValue < 0) {
        Log::Warning("> SplitScore Invalid CountryNo : ", nValue);
        return false;
    }
    nScore = nValue / 1000;
    const auto r = static_cast<int>(nValue % 1000);
    strCountry = {static_cast<char>('A' + ((r >> 5) & 31)), static_cast<char>('A' + (r & 31))};
    return true;
}

// ---- Boards --------------------------------------------------------------------------------

void gRankManager::InitRank() {
    // A repeated call starts the load status over but keeps the boards already there, with their
    // rows and scores.
    m_eLoadedStatus = eLoadStatus::None;
    const std::string& name = DataManager::instance()->GOOGLE_USER_NAME();
    const auto add = [&](int nRankNo, RankType type) {
        // A stage with number 0 gets no board. Stages that share a number share one board, whose
        // type is that of the first add.
        if (nRankNo == 0 || m_RankLBs.contains(nRankNo)) return;
        cRank board;
        board.szId = BoardId(nRankNo);
        board.eType = type;
        board.myInfo.strName = name;
        board.myInfo.nScore = board.nInitValue;
        m_RankLBs.emplace(nRankNo, std::move(board));
    };
    for (const tbStage* stage : TableManager::instance()->GetTbStages()) add(stage->nRankNo, RankType::Score);
    // Sums of stage bests in hundredths read as the stages' own scores do.
    for (const int nRankNo : LOBBY_RANKNOS) add(nRankNo, RankType::Percent);
    // With the weeks apart, weeks 1 to 53 become boards 201 to 253.
    if (WEEKLY_LAST_RANK_DISABLE) return;
    for (int week = 1; week <= WEEKLY_WEEK_COUNT_MAX; ++week) add(WEEKLY_RANKNO_OFFSET + week, RankType::Score);
}

// Level 40 goes to board 99, 203 to board 98, and 0 or below to none.
int gRankManager::LobbyBoardOf(int nLevel) {
    if (nLevel <= 0) return 0;
    return IsWeekly(nLevel) ? QUEST_RANKNO : LEVEL_STAR_RANKNO;
}

std::int64_t gRankManager::LobbyBoardValue(int nRankNo) {
    // The loop alone would not do: asked for 0, it would add up the stages of level 0 or below,
    // for which LobbyBoardOf also gives 0.
    if (!IsLobbyBoard(nRankNo)) return 0;
    std::int64_t sum = 0;
    for (const tbStage* stage : TableManager::instance()->GetTbStages()) {
        // A negative stored best counts as 0, so bests of 9500, -1 and 8000 add up to 17500.
        if (LobbyBoardOf(stage->nLevel) == nRankNo)
            sum += std::max<std::int64_t>(PrefsManager::GetLevelBestScore(stage->nStageId), 0);
    }
    return sum;
}

// Null for a number that is not registered. Adding further boards does not invalidate the pointer,
// since map elements stay in place.
gRankManager::cRank* gRankManager::Board(int nRankNo) {
    const auto it = m_RankLBs.find(nRankNo);
    return it == m_RankLBs.end() ? nullptr : &it->second;
}

const gRankManager::cRank* gRankManager::Board(int nRankNo) const {
    const auto it = m_RankLBs.find(nRankNo);
    return it == m_RankLBs.end() ? nullptr : &it->second;
}

const cUser& gRankManager::MY_RANK(int nRankNo) const {
    const cRank* board = Board(nRankNo);
    return board ? board->myInfo : m_noBoard.myInfo;
}

// Drops only the rank; score and country stay until the player's next row arrives.
void gRankManager::ClearMyRank(int nRankNo) {
    if (cRank* board = Board(nRankNo)) board->myInfo.nRank = 0;
}

const std::map<int, cUser>& gRankManager::RANKS(int nRankNo) const {
    const cRank* board = Board(nRankNo);
    return board ? board->Ranks : m_noBoard.Ranks;
}

RankType gRankManager::GET_TYPE(int nRankNo) const {
    const cRank* board = Board(nRankNo);
    return board ? board->eType : m_noBoard.eType;
}

std::int64_t gRankManager::BEST_SCORE(int nRankNo) const {
    return MY_RANK(nRankNo).nScore;
}

// Reads the cached row at rank 1, so the result is the init value until that row has been loaded.
std::int64_t gRankManager::WORLD_SCORE(int nRankNo) const {
    const cRank* board = Board(nRankNo);
    if (!board) return m_noBoard.nInitValue;
    const auto first = board->Ranks.find(1);
    return first != board->Ranks.end() ? first->second.nScore : board->nInitValue;
}

bool gRankManager::IsNeedDownload(int nRankNo) {
    // Asking uses the flag up. After a successful submission the first call says yes whichever
    // board it names, and the next one goes by the cached rows, so call this once per decision and
    // keep the answer.
    if (m_bSubmitBest) {
        m_bSubmitBest = false;
        return true;
    }
    return IsEmptyRanks(nRankNo);
}

bool gRankManager::IsEmptyRanks(int nRankNo) const {
    return RANKS(nRankNo).empty();
}

bool gRankManager::IsMaxDowned(int) const {
    const cRank* board = Board(m_nRankNo);
    return board && board->bMaxDowned;
}

// ---- Pages ---------------------------------------------------------------------------------

// The device tells only whether the network is reachable, never that it is mobile data, so the
// larger page is always asked for.
int gRankManager::PageSize() {
    return LOAD_COUNT_AT_WIFI;
}

platform::online::Leaderboard* gRankManager::CreateLeaderboardWithGlobalID(cRank& board, int nCount) {
    // A handle is reused only for the same page size. A replacement does not carry over the old
    // cursor, so the size must not change between pages. Without services the handle becomes null,
    // and the next call tries again.
    if (!board.handle || board.handle->MaxResults() != nCount) {
        GameServices* services = GameServices::Current();
        board.handle = services ? services->CreateLeaderboard(board.szId, nCount) : nullptr;
    }
    if (!board.handle) Log::Warning("Create Leaderboard Fail : ", board.szId);
    return board.handle.get();
}

bool gRankManager::ReqRanking(int nRankNo, int nStartRank) {
    if (m_eLoadedStatus == eLoadStatus::Request) return false;
    // From here on other requests are refused until a page is stored, or InitRank or the status
    // setter changes the status.
    m_eLoadedStatus = eLoadStatus::Request;
    // Set before the load starts, because OnLoadedScoresList takes the board, start rank and count
    // from these fields and not from the reply.
    m_nRankNo = nRankNo;
    m_nStartRank = nStartRank;
    m_nLoadCount = PageSize();
    Log::Info("> Request Load Ranking[", nRankNo, "] : startRank(", nStartRank, "), Count(", m_nLoadCount,
              ")");
    cRank* board = Board(nRankNo);
    platform::online::Leaderboard* handle = nullptr;
    if (board) {
        handle = CreateLeaderboardWithGlobalID(*board, m_nLoadCount);
    } else {
        Log::Warning("Create Leaderboard Fail : ", BoardId(nRankNo));
    }
    if (!handle) return false;
    auto done = [self = engine::Ref<gRankManager>(this)](const ScorePage& page) {
        if (gRankManager* manager = self.Get()) manager->OnLoadedScoresList(page);
    };
    // Only zero or not matters: any other start rank continues from the handle's cursor and is not
    // passed on.
    if (nStartRank == 0) {
        handle->LoadTopScores(std::move(done));
    } else {
        handle->LoadMoreScores(std::move(done));
    }
    return true;
}

void gRankManager::OnLoadedScoresList(const ScorePage& page) {
    if (!page.scores) {
        Log::Warning("> Loaded ScoreList NULL[", m_nRankNo, "] : ", page.error);
        return;
    }
    const std::vector<ScoreRecord>& scores = *page.scores;
    Log::Info("> Loaded Scores[", m_nRankNo, "] : Cnt(", scores.size(), ")");
    // Later pages leave the player's own row as it was.
    if (m_nStartRank == 0) UpdateMyScore(page.player);
    cRank* board = Board(m_nRankNo);
    if (!board) return;
    StoreRows(*board, page);
    const int received = static_cast<int>(scores.size());
    // Has to be compared before the count is overwritten below. With 25 asked for and 10 received,
    // the end is reached and LoadCount becomes 10. A board of exactly 25 rows shows its end only
    // with the next, empty page.
    board->bMaxDowned = received < m_nLoadCount;
    m_nLoadCount = std::min(received, m_nLoadCount);
    m_eLoadedStatus = eLoadStatus::Loaded;
}

// Needs page.scores to be set, which OnLoadedScoresList has checked. Rows are keyed by rank, so
// loading a page again overwrites its places instead of adding doubles.
void gRankManager::StoreRows(cRank& board, const ScorePage& page) {
    if (page.scores->empty()) return;
    const bool dump = Global::IS_ADMIN_VIEW;
    std::string text;
    if (dump) text = "> Leaderboard : " + (page.player ? page.player->boardId : board.szId) + "\n";
    for (const ScoreRecord& record : *page.scores) {
        cUser row;
        row.nRank = record.rank;
        row.strName = record.displayName;
        // For a negative value the row is still stored, with score 0 and no country.
        SplitScore_3(record.value, row.strCountry, row.nScore);
        if (dump) text += DumpLine(row, record.value);
        board.Ranks[record.rank] = std::move(row);
    }
    if (dump) Log::Info(text);
}

void gRankManager::UpdateMyScore(const std::optional<ScoreRecord>& record) {
    cRank* board = Board(m_nRankNo);
    // A missing row or rank -1 leaves the stored rank and score untouched.
    if (!record || record->rank == -1 || !board) {
        Log::Info("> MyScore NULL ");  // a player with no row yet: a normal state
        return;
    }
    cUser& mine = board->myInfo;
    mine.nRank = record->rank;
    // A value of 0 holds no country, and splitting it would give AA, so the device's country and
    // the init value are used instead.
    if (record->value != 0) {
        SplitScore_3(record->value, mine.strCountry, mine.nScore);
    } else {
        mine.strCountry = DataManager::instance()->COUNTRY_CODE();
        mine.nScore = board->nInitValue;
    }
    Log::Info("> My Rank[", m_nRankNo, "] : ", mine.nRank, " ", mine.strName, " ", mine.nScore, " ",
              mine.strCountry);
}

// ---- Submissions ---------------------------------------------------------------------------

void gRankManager::SubmitScore(int nRankNo, std::int64_t nScore) {
    // Calling an empty std::function throws, so an unset IsSignedIn counts as signed out.
    if (!IsSignedIn || !IsSignedIn()) return;
    // No development editor runs this game, so there is no editor run to leave out.
    if (nScore < 0) return;
    if (Global::IS_ADMIN_VIEW) {
        MsgBox::instance()->ShowStatusBar("Admin : Don't Submit Score to leaderboard.", 3.0f);
        return;
    }
    const cRank* board = Board(nRankNo);
    if (!board) {
        Log::Warning("> Submit Fail : Invalid RANK_ID[", nRankNo, "]");
        return;
    }
    Log::Info("> Submit Score[", nRankNo, "] : ", nScore);
    GameServices* services = GameServices::Current();
    if (!services) {
        OnSubmitted(nRankNo, nScore, false, "");
        return;
    }
    // The board gets the merged value, while the callback keeps the plain score, the form myInfo
    // holds.
    services->ReportScore(
        board->szId, MergeScore_3(nScore),
        [self = engine::Ref<gRankManager>(this), nRankNo, nScore](bool success, const std::string& error) {
            if (gRankManager* manager = self.Get()) manager->OnSubmitted(nRankNo, nScore, success, error);
        });
}

// Works on a handle of its own with a page of one row, so the cursor of the board's paging handle
// does not move, and the board need not be registered. If the manager is gone when the reply
// comes, done is not called.
void gRankManager::ReadMyRank(int nRankNo, std::function<void(std::optional<int> nRank)> done) {
    GameServices* services = GameServices::Current();
    // Signed out, the page would carry no row of the player's: that is no rank, not rank none.
    const bool signedIn = services && services->LocalUser() && services->LocalUser()->authenticated;
    std::shared_ptr<platform::online::Leaderboard> handle =
        signedIn ? services->CreateLeaderboard(BoardId(nRankNo), 1) : nullptr;
    if (!handle) {
        Log::Warning("Create Leaderboard Fail : ", BoardId(nRankNo));
        done(std::nullopt);
        return;
    }
    // The handle lives until the next read of the board replaces it, or the manager goes.
    m_rankReads[nRankNo] = handle;
    handle->LoadTopScores([self = engine::Ref<gRankManager>(this), nRankNo,
                           done = std::move(done)](const ScorePage& page) {
        if (!self.Get()) return;
        if (!page.scores || page.stale) {
            Log::Warning("> My Rank[", nRankNo, "] not read : ", page.stale ? "rows last fetched" : page.error);
            done(std::nullopt);
            return;
        }
        const int rank = page.player && page.player->rank > 0 ? page.player->rank : 0;
        Log::Info("> My Rank[", nRankNo, "] : ", rank);
        done(rank);
    });
}

// The sum is taken afresh from the stored bests, so a new best must be saved before this call.
void gRankManager::SubmitLobbyBoard(int nRankNo) {
    const std::int64_t value = LobbyBoardValue(nRankNo);
    if (value > INIT_RANK_SCORE) SubmitScore(nRankNo, value);
}

// On success the local score changes at once and the next IsNeedDownload says yes; the rank stays
// the old one until a top page brings the new one. A failure is only logged.
void gRankManager::OnSubmitted(int nRankNo, std::int64_t nScore, bool success, const std::string& error) {
    cRank* board = Board(nRankNo);
    if (!board) return;
    if (success) {
        board->myInfo.nScore = nScore;
        m_bSubmitBest = true;
        return;
    }
    Log::Warning("> Submit Score Fail[", nRankNo, ", ", board->szId, "]\n", error.empty() ? "NULL" : error);
}

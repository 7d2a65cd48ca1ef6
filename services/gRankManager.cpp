#include "services/gRankManager.h"

#include <cstdio>

#include "engine/core/Log.h"

namespace {

std::string Hundredths(std::int64_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(static_cast<float>(value) / 100.0f));
    return text;
}

std::string Grouped(std::int64_t value) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
    return value < 0 ? "-" + digits : digits;
}

}  // namespace

std::string gRankManager::GetScoreString(std::int64_t nScore, RankType type) {
    switch (type) {
        case RankType::Point: return nScore == INIT_RANK_TIME ? "-" : Hundredths(nScore);
        case RankType::Percent: return nScore == 0 ? "-" : Hundredths(nScore);
        case RankType::Score:
            return nScore == 0 || nScore == INIT_RANK_SCORE_LOST ? "-" : Grouped(nScore);
        default: return std::to_string(nScore);
    }
}

void gRankManager::SubmitScore(int nRankNo, std::int64_t nScore) {
    if (nScore < 0) return;
    engine::Log::Info("> Submit Score[", nRankNo, "] : ", nScore);
    m_lastSubmission = cSubmission{nRankNo, nScore};
}

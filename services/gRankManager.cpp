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
    const std::string digits = std::to_string(value < 0 ? -value : value);
    std::string text;
    if (value < 0) text.push_back('-');
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) text.push_back(',');
        text.push_back(digits[i]);
    }
    return text;
}

}  // namespace

std::string gRankManager::GetScoreString(std::int64_t nScore, RankType type) {
    switch (type) {
        case RankType::Point:
            return nScore == INIT_RANK_TIME ? "-" : Hundredths(nScore);
        case RankType::Percent:
            return nScore == 0 ? "-" : Hundredths(nScore);
        case RankType::Score:
            return nScore == 0 || nScore == INIT_RANK_SCORE_LOST ? "-" : Grouped(nScore);
        default:
            return std::to_string(nScore);
    }
}

void gRankManager::SubmitScore(int nRankNo, std::int64_t nScore) {
    if (nScore < 0) return;
    engine::Log::Info("> Submit Score[", nRankNo, "] : ", nScore);
    m_lastSubmission = cSubmission{nRankNo, nScore};
}

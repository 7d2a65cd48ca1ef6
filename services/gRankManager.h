#pragma once
// Leaderboard constants shared with the play settings; the leaderboard service itself grows here.
#include <cstdint>

#include "app/SingletonComponent.h"

class gRankManager : public SingletonComponent<gRankManager> {
public:
    static constexpr int WEEKLY_RANKNO_OFFSET = 200;
    /// Weekly boards are all one board (200) while this holds.
    static constexpr bool WEEKLY_LAST_RANK_DISABLE = true;
    static constexpr int INIT_RANK_TIME = 99999;

    static bool IsWeekly(int nRankNo) { return nRankNo >= WEEKLY_RANKNO_OFFSET; }
};

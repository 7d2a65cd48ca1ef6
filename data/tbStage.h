#pragma once
// One stage of the stage table: strips from top to bottom, goal, balls, leaderboard, and the tile
// keys (strip number x 10 + tile number) of its special tiles, one list per tile material row.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "data/TileMaterials.h"

struct stBall {
    int nId = 0;  // 0 = no ball; tens: shape (nId / 10 - 1), units: material (nId % 10 - 1)
    float fSize = 0;
};

class tbStage {
public:
    static constexpr int MAX_BLOCK = 4;
    /// Strip numbers are the two digits of a template name ("Block_07"); tile numbers one digit.
    static constexpr int MAX_STRIP_NO = 99;
    static constexpr int MAX_TILE_NO = 9;

    int nLevel = 0;
    int nStageId = 0;
    int nPosX = 0;    // goal centre, 0..100 across the field
    int nWidth = 0;   // goal width in percent of the full goal
    int nBallCnt = 1;
    float fBallGap = 1.4f;
    std::array<stBall, 2> sBall{};
    float fWindForce = 0;
    int nRankNo = 0;  // 0 = no leaderboard
    std::array<int, MAX_BLOCK> nBlocks{};  // 0 ends the list
    std::array<std::vector<int>, kTileMaterialCount> nMatTileList;  // by tile material row

    /// Fills nBlocks[k] and the material lists from "12_G3_S5_B7". False when the string has a blank,
    /// a strip or tile number outside its range, or a token whose letter no material row has; `why`
    /// then says which. `where` (file, row and
    /// attribute) leads the warnings about parts that are skipped.
    bool SplitBlock(std::string_view strBlock, int k, std::string* why = nullptr,
                    std::string_view where = {});
};

#pragma once
// The play settings of the run, carried from the lobby into the play scene: the stage (number,
// id, record), the game mode, the weekly stage and board numbers, and shared prices and rewards.
#include <functional>
#include <array>
#include <string>

#include "base/Define.h"
#include "base/SingletonComponent.h"
#include "persistence/MatchRecord.h"
#include "engine/core/Math.h"

class tbStage;

enum class GameMode { Level = 0, Quest = 1, Multi = 2 };
enum class eLobbyPanel { Home = 0, Level = 1, MUlti = 2, Weekly = 3 };
enum class Item { Revival = 0, Timer = 1 };

class GameSettings : public SingletonComponent<GameSettings> {
public:
    GameSettings();

    // Class-wide constants and state.
    static constexpr int MAX_LEVEL = Define::MAX_LEVEL;  // levels are 1..40
    static constexpr int GOLD_ITEM_REVIVAL = 50;
    static constexpr int GOLD_ITEM_TIME = 50;
    static constexpr int GOLD_REWARD_PULLPAGE_ADS = 100;
    static constexpr int TIME_ITEM_TIMER = 1;
    static constexpr float ITEM_BUF_TIME = 1.0f;
    static inline eLobbyPanel eLobbyReturnMode = eLobbyPanel::Home;
    static constexpr std::array<engine::Color, 4> PlayerColor{
        engine::Color{1, 0, 0, 1}, engine::Color{0, 1, 1, 1}, engine::Color{0, 0, 1, 1},
        engine::Color{1, 0.92156863f, 0.015686275f, 1}};
    static constexpr int MATCH_VER = 6;
    static constexpr unsigned MAX_PLAYER_PER_ROOM = 2;
    static constexpr unsigned MIN_PLAYER_PER_ROOM = 2;
    static const float INIT_WATCHDOG;
    static const float DEAD_WATCHDOG;
    static constexpr int MAX_MULTI_GRADE = 3;
    static constexpr std::array<int, 3> BetLevel{25, MAX_LEVEL + 1, MAX_LEVEL + 1};
    static constexpr std::array<int, 3> BetGold{50, 200, 500};
    static inline int BET_GRADE = 0;
    static constexpr int WEEKLY_STAGE_COUNT = 7;
    static constexpr int GOLD_WEEKLY_PLAY = 300;
    static inline int WEEK_OF_YEAR = 0;
    /// The week before WEEK_OF_YEAR, written with it (0: not known, week 52 is taken), since some
    /// years have a week 53.
    static inline int LAST_WEEK_OF_YEAR = 0;
    static constexpr std::array<int, 3> WEEKLY_REWARD{10000, 5000, 1000};
    static inline std::array<int, 3> REWARD = WEEKLY_REWARD;

    // Instance state.
    int STAGE_NO = 0;
    int STAGE_ID = 0;
    const tbStage* pSTAGE = nullptr;
    GameMode GAME_MODE = GameMode::Level;
    bool IS_RACEING = false;
    int m_nBetLevel = 1;
    int nMULTI_THEMA = 0;

    void InitGameSettings();
    void SetStageNo(int nLevel);
    void SetMode(GameMode eMode) { GAME_MODE = eMode; }
    bool IS_MAX_STAGE() const { return STAGE_NO >= MAX_LEVEL - 1; }
    void ResetGame() { IS_RACEING = false; }
    void OnMsgOkGotoLobby();
    /// Loads a scene the way the app records it; filled by the start-up from CommonManager.
    static inline std::function<void(const std::string&)> ChangeScene;

    void SetWeeklyCurStageNo();
    static int GetWeeklyCurRankNo();
    static int GetWeeklyLastRankNo();

    static int BET_GOLD() { return BetGold[BET_GRADE]; }
    int MULTI_MAX_TIME() const { return nMULTI_THEMA == 4 ? 50 : 40; }
    std::string MULTI_MATCH_ROOM() const;
    static bool IsGoalPass(float time) { return time < INIT_WATCHDOG - 1; }
    void CreateMultiBlockList() {}

    /// Match record word: bits 0..10 total, 11..20 wins, 21..30 draws.
    static void SplitRecord(int nValue, int& nTotal, int& nWin, int& nDraw) {
        MatchRecord::Split(nValue, nTotal, nWin, nDraw);
    }
    static int MergeRecord(int nValue, bool bWin) { return MatchRecord::Merge(nValue, bWin); }
};

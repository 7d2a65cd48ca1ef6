// The whole game as a script plays it (--script with click NAME): start, the level select, level 1
// won by two taps, the next level, back to the lobby, where the level select opens again with
// level 2 unlocked.
#include <gtest/gtest.h>

#include "app/RunScript.h"
#include "lobby/LevelPanel.h"
#include "lobby/LevelSlot.h"
#include "lobby/LobbyFixture.h"
#include "persistence/DataManager.h"
#include "play/GameScene.h"
#include "play/GameSettings.h"

namespace {

using namespace engine;

std::vector<ScriptCommand> Script(const std::string& text) {
    std::string error;
    auto commands = RunScript::Parse(text, error);
    EXPECT_TRUE(commands) << error;
    return commands ? *commands : std::vector<ScriptCommand>{};
}

// Times in game seconds from the start of the run; the play scene opens at 1.32 s and releases
// the ball 0.72 s later, as a player's run does.
constexpr const char* kWholeGame =
    "at 0.5 click btnLevelPanel\n"
    "at 1.0 click btnLevel_1\n"
    "# the two taps under the ball of level 1 (as the shipped demo, 1.0 and 1.4 s into the stage)\n"
    "at 2.32 tap 0.625 -1\n"
    "at 2.72 tap 0.625 -3\n"
    "at 7.5 click btnNext\n"
    "at 9.0 click btnPause\n"
    "at 9.5 click btnExit\n"
    "at 11 quit\n";

TEST(LobbyFlowTest, AScriptPlaysFromTheStartThroughAWonLevelBackToTheLevelSelect) {
    Harness harness(HarnessOptions{.script = Script(kWholeGame)});
    ASSERT_TRUE(harness.Load(kStartScene));
    ASSERT_TRUE(harness.RunUntil([] { return SceneManager::ActiveSceneName() == "Game"; }, 120));
    EXPECT_EQ(GameSettings::instance()->STAGE_NO, 1);
    EXPECT_EQ(GameSettings::eLobbyReturnMode, eLobbyPanel::Level);
    ASSERT_TRUE(harness.RunUntil([] { return GameScene::existing()->LastOutcome().has_value(); }, 60 * 6));
    EXPECT_EQ(*GameScene::existing()->LastOutcome(), GameScene::Outcome::Win);
    ASSERT_TRUE(harness.RunUntil([] { return GameSettings::instance()->STAGE_NO == 2; }, 60 * 3));
    EXPECT_EQ(DataManager::instance()->LEVEL(), 2);
    ASSERT_TRUE(harness.RunUntil([] { return SceneManager::ActiveSceneName() == "Lobby"; }, 60 * 3));
    harness.RunFrames(2);
    // Back from a level game the lobby reopens the level select: level 2 is open, 3 is not.
    const LevelPanel& levels = *LobbyManager::instance()->m_LevelPanel;
    ASSERT_TRUE(levels.GetObject()->activeInHierarchy());
    std::vector<bool> unlocked;
    for (const LevelSlot* slot : levels.Slots()) {
        if (slot->m_nLevel <= 3) unlocked.push_back(slot->IsUnlocked());
    }
    EXPECT_EQ(unlocked, (std::vector<bool>{true, true, false}));
    EXPECT_FALSE(harness.Engine().QuitRequested());
    ASSERT_TRUE(harness.RunUntil([&] { return harness.Engine().QuitRequested(); }, 60 * 2));
}

}  // namespace

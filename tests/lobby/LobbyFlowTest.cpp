// The whole game as a script plays it (--script with click NAME): start, the level select, level 1
// won by two taps, the next level, back to the lobby, where the level select opens again with
// level 2 unlocked.
#include <gtest/gtest.h>

#include "boot/RunScript.h"
#include "lobby/LevelPanel.h"
#include "lobby/LevelSlot.h"
#include "lobby/LobbyFixture.h"
#include "persistence/DataManager.h"
#include "play/GameScene.h"
#include "services/GameSettings.h"

namespace {

using namespace engine;

// The shipped script of the whole game (resources/Demo/whole_game.txt).
std::vector<ScriptCommand> WholeGame() {
    std::string error;
    auto commands = RunScript::Load(Harness::PackagedResources() + "/Demo/whole_game.txt", error);
    EXPECT_TRUE(commands) << error;
    return commands ? *commands : std::vector<ScriptCommand>{};
}

TEST(LobbyFlowTest, AScriptPlaysFromTheStartThroughAWonLevelBackToTheLevelSelect) {
    Harness harness(HarnessOptions{.script = WholeGame()});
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

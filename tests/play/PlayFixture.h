#pragma once
// Play-scene tests: a harness, a stage table row of the test's own, and the play
// scene entered with that stage as the lobby would enter it.
#include <string>

#include "services/CommonManager.h"
#include "base/Global.h"
#include "data/TableManager.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Physics.h"
#include "platform/Settings.h"
#include "play/GameScene.h"
#include "services/GameSettings.h"
#include "play/StageManager.h"
#include "play/TileManager.h"
#include "services/AdMobManager.h"
#include "support/Harness.h"

class PlayFixture {
public:
    explicit PlayFixture(HarnessOptions options = {}) : harness(std::move(options)) {
        Global::instance()->CheckInitSetting();
    }

    /// Adds a stage row: blocks as in the table ("12_G3", ...), the rest as attribute text.
    void AddStage(int level, const std::string& b1, const std::string& b2 = "", const std::string& b3 = "",
                  const std::string& b4 = "", const std::string& rest = "nPosX=\"50\" nWidth=\"100\" nBallId1=\"11\" fBallSize1=\"1\"") {
        TableManager::instance()->ParseXml("<Table><Object nLevel=\"" + std::to_string(level) +
                                               "\" nStageId=\"" + std::to_string(9000 + level) + "\" szBlock1=\"" +
                                               b1 + "\" szBlock2=\"" + b2 + "\" szBlock3=\"" + b3 +
                                               "\" szBlock4=\"" + b4 + "\" " + rest + "/></Table>",
                                           TableManager::eType_Xml::eStage);
    }

    /// Enters the play scene with this stage as the lobby does (any number, in the table or not);
    /// the first frame builds it.
    bool Play(int level) {
        GameSettings::instance()->SetStageNo(level);
        CommonManager::instance()->strSceneCur = "Game";
        if (!engine::SceneManager::LoadSceneNow("Game")) return false;
        harness.RunFrame();
        return true;
    }

    /// The house interstitial filled at once and loaded ahead, as the saved ad points ask for.
    void PreloadFullPageAd() {
        platform::SettingsValues values = platform::Settings::Get();
        values.adFill = platform::AdFill::Always;
        values.adLoadDelayMs = 0;
        platform::Settings::Set(values);
        AdMobManager::instance()->InitFullPageAdPoint();
        harness.GetBoot().Ads().WaitForLoads();
        harness.RunFrame();
    }

    StageManager& Stage() { return *StageManager::instance(); }
    GameScene& Scene() { return *GameScene::instance(); }
    TileManager& Tiles() { return *TileManager::instance(); }

    /// Runs until the balls are released (state Play).
    bool RunToPlay() {
        return harness.RunUntil([] { return GameScene::existing() && GameScene::existing()->IS_PLAYING(); }, 120);
    }

    Harness harness;
};

/*
 * Gathers the state a run ends in from the program's shared objects and turns it into indented
 * JSON. Write opens the file first and composes the text only if that worked. Call it while the
 * scene and the stage still exist, since without them their entries come out null or empty.
 */
#include "boot/RunReport.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "data/TableManager.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "persistence/DataManager.h"
#include "persistence/PrefsManager.h"
#include "play/GameScene.h"
#include "services/GameSettings.h"
#include "play/StageManager.h"
#include "engine/core/Transform.h"
#include "platform/Version.h"

namespace {

const char* StateName(GameScene::GameState state) {
    switch (state) {
        case GameScene::GameState::End: return "End";
        case GameScene::GameState::Ready: return "Ready";
        case GameScene::GameState::Play: return "Play";
        case GameScene::GameState::Pause: return "Pause";
    }
    return "";
}

}  // namespace

std::string RunReport::Compose(long long framesRun, std::uint32_t seed) {
    nlohmann::json report;
    report["version"] = platform::kVersion;
    report["seed"] = seed;
    report["scene"] = engine::SceneManager::ActiveSceneName();
    report["stage"] = GameSettings::instance()->STAGE_NO;
    report["frames"] = framesRun;
    const GameScene* scene = GameScene::existing();
    // Both branches are wrapped as json because the conditional needs one common type for text and
    // null.
    report["state"] = scene ? nlohmann::json(StateName(scene->STATUS)) : nlohmann::json(nullptr);
    report["outcome"] = nullptr;
    report["score"] = nullptr;
    if (scene && scene->LastOutcome()) {
        report["outcome"] = *scene->LastOutcome() == GameScene::Outcome::Win ? "win" : "fail";
        // Present only with an outcome, while "outcome" and "score" are there as null even without
        // one.
        report["ball_x"] = scene->LastBallX();
        if (scene->LastScore()) report["score"] = *scene->LastScore();
    }
    nlohmann::json balls = nlohmann::json::array();
    if (const StageManager* stage = StageManager::existing()) {
        // An empty slot is skipped, so an entry's index in the array need not be its slot number.
        for (int slot = 0; slot < 2; ++slot) {  // a stage has one or two balls
            if (const engine::Transform* ball = stage->BallTransform(slot)) {
                balls.push_back({{"x", ball->position().x}, {"y", ball->position().y}});
            }
        }
    }
    report["balls"] = balls;
    DataManager* data = DataManager::instance();
    report["gold"] = data->GOLD();
    report["level"] = data->LEVEL();
    report["keys"] = data->TICKET();
    nlohmann::json best = nlohmann::json::object();
    for (const tbStage* stage : TableManager::instance()->GetTbStages()) {
        // Looked up by stage id but stored under the level number. Zero scores are left out, and
        // the keys sort as text, so "10" comes before "2".
        const int score = PrefsManager::GetLevelBestScore(stage->nStageId);
        if (score != 0) best[std::to_string(stage->nLevel)] = score;
    }
    report["best_scores"] = best;
    return report.dump(2);
}

bool RunReport::Write(const std::string& path, long long framesRun, std::uint32_t seed) {
    std::ofstream out(path);
    if (out) out << Compose(framesRun, seed) << '\n';
    if (!out) {
        engine::Log::Error("# cannot write the report : ", path);
        return false;
    }
    return true;
}

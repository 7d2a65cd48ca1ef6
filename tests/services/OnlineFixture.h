#pragma once
// A run of the app (harness, managers, packaged stage table) over the real local game services
// kept in a temporary folder of the test's own, with as many rival rows per board as asked.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Global.h"
#include "data/TableManager.h"
#include "platform/online/LocalGameServices.h"
#include "services/GoogleServiceManager.h"
#include "services/gRankManager.h"
#include "support/Harness.h"
#include "support/TempDir.h"

struct OnlineOptions {
    int rivalRows = 0;
    /// Empty: a board for every rank number of the stage table, and the lobby boards.
    std::vector<std::string> boardIds = {};
    bool available = true;
    std::string displayName = "Tester";
    /// Runs on the folder before the services open it.
    std::function<void(const std::string& folder)> prepare = {};
    HarnessOptions harness = {};
};

class OnlineFixture {
public:
    explicit OnlineFixture(OnlineOptions options = {}) : harness(std::move(options.harness)) {
        Global::instance()->CheckInitSetting();
        if (options.prepare) options.prepare(folder.Str());
        platform::online::LocalGameServicesConfig config;
        config.dataFolder = folder.Path();
        config.boardIds = options.boardIds.empty() ? TableBoardIds() : options.boardIds;
        config.available = options.available;
        config.displayName = options.displayName;
        config.rivalRows = options.rivalRows;
        config.packRival = [](std::int64_t score, const std::string& country) {
            return gRankManager::MergeScore_3(score, country);
        };
        services = std::make_unique<platform::online::LocalGameServices>(std::move(config));
        // Before the first frame, where sign-in starts.
        platform::online::GameServices::SetCurrent(services.get());
    }

    /// The boards the game defines: the stage table's and the two lobby boards.
    static std::vector<std::string> TableBoardIds() {
        std::vector<std::string> ids;
        for (const tbStage* stage : TableManager::instance()->GetTbStages()) {
            if (stage->nRankNo != 0) ids.push_back(gRankManager::BoardId(stage->nRankNo));
        }
        for (const int nRankNo : gRankManager::LOBBY_RANKNOS) ids.push_back(gRankManager::BoardId(nRankNo));
        return ids;
    }

    bool SignIn() {
        return harness.RunUntil([] { return GoogleServiceManager::instance()->IS_CONNECTED(); }, 10);
    }

    /// Asks for a page and runs frames until it has been stored (or refused).
    bool LoadPage(int nRankNo, int nStartRank) {
        gRankManager& ranks = *gRankManager::instance();
        ranks.eLOADED_STATUS(gRankManager::eLoadStatus::None);
        if (!ranks.ReqRanking(nRankNo, nStartRank)) return false;
        return harness.RunUntil([&] { return ranks.eLOADED_STATUS() != gRankManager::eLoadStatus::Request; },
                                10);
    }

    /// Submits through the manager and runs until the platform has answered.
    void Submit(int nRankNo, std::int64_t nScore) {
        gRankManager::instance()->SubmitScore(nRankNo, nScore);
        harness.RunFrames(2);
    }

    Harness harness;
    TempDir folder;
    std::unique_ptr<platform::online::LocalGameServices> services;
};

/*
 * Runs the boards service inside the test process, with Serve on a thread of its own. Start builds
 * the configuration, starts the service and only then launches the thread; destruction stops the
 * service first and joins after.
 */
#include "boards/support/ClockedBoards.h"

#include <gtest/gtest.h>

#include "boards/BoardCatalog.h"
#include "boards/BoardsService.h"
#include "boards/support/BoardsFixture.h"

namespace boards_test {

ClockedBoards::ClockedBoards() = default;

ClockedBoards::~ClockedBoards() {
    // Stop comes first so that Serve can return and the join can finish. Both checks cover a Start
    // that failed or never ran.
    if (m_service) m_service->Stop();
    if (m_serving.joinable()) m_serving.join();
}

bool ClockedBoards::Start(const std::string& redisAddress) {
    boards::BoardsServiceConfig config;
    config.port = 0;
    const auto redis = boards::RedisAddress::Parse(redisAddress);
    auto catalog = boards::BoardCatalog::FromStageTable(StageTable());
    if (!redis || !catalog) {
        ADD_FAILURE() << "no Redis address or stage table for the boards service";
        return false;
    }
    config.redis = *redis;
    config.catalog = std::move(*catalog);
    // Read at each call, so SetNow takes effect while the service runs; the value is atomic
    // because threads share it.
    config.now = [this] { return platform::DateTime::FromUnixMilliseconds(m_nowMs.load()); };
    m_service = std::make_unique<boards::BoardsService>(std::move(config));
    if (!m_service->Start()) {
        ADD_FAILURE() << "the boards service did not start";
        return false;
    }
    m_serving = std::thread([this] { m_service->Serve(); });
    return true;
}

int ClockedBoards::Port() const {
    return m_service ? m_service->Port() : 0;
}

}  // namespace boards_test

#pragma once
// The boards service's own code run inside a test, on a clock the test sets, so a test can move the
// service into the next week, with the game's runs reading the same moment.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "platform/time/DateTime.h"

namespace boards {
class BoardsService;
}

namespace boards_test {

/// Over the stage table's boards, on a clock the test sets
/// (so a week's board can be closed), on a free loopback port.
class ClockedBoards {
public:
    ClockedBoards();
    ~ClockedBoards();
    /// False (test failure) when it does not come up.
    bool Start(const std::string& redisAddress);
    void SetNow(const platform::DateTime& utc) { m_nowMs = utc.ToUnixMilliseconds(); }
    int Port() const;
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(Port()); }

private:
    std::atomic<std::int64_t> m_nowMs{0};
    std::unique_ptr<boards::BoardsService> m_service;
    std::thread m_serving;
};

}  // namespace boards_test

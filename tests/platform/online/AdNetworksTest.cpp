// The house ads' settings: how they fill and how long a load takes, read from settings text, and
// the worker that hands loads to the main loop without ever running them itself.
#include <gtest/gtest.h>

#include <thread>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "platform/Settings.h"
#include "platform/online/HouseAds.h"

using platform::AdFill;
using platform::SettingsValues;

// Each row parses into a fresh SettingsValues, so the "previous" fill is the default, Always, with
// 100 percent and a delay of 300 ms. A negative delay becomes 0, while a delay that is not a
// number leaves the 300.
TEST(AdSettingsTest, FillAndDelayAreReadAndABadFillKeepsThePreviousOne) {
    const struct {
        const char* text;
        AdFill fill;
        int percent;
        int delayMs;
        bool logged;
    } rows[] = {
        {R"({"ad_fill": "never"})", AdFill::Never, 100, 300, false},
        {R"({"ad_fill": "ratio", "ad_fill_percent": 35, "ad_load_delay_ms": 0})", AdFill::Ratio, 35, 0,
         false},
        {R"({"ad_fill": "always", "ad_load_delay_ms": -5})", AdFill::Always, 100, 0, false},
        {R"({"ad_fill": "sometimes", "ad_load_delay_ms": "fast"})", AdFill::Always, 100, 300, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        SettingsValues values;
        engine::LogCapture log;
        // A bad value does not fail the parse; it costs only that one setting.
        ASSERT_TRUE(platform::Settings::Parse(row.text, "test.json", values));
        EXPECT_EQ(values.adFill, row.fill);
        EXPECT_EQ(values.adFillPercent, row.percent);
        EXPECT_EQ(values.adLoadDelayMs, row.delayMs);
        EXPECT_EQ(log.Contains("ad_fill \"sometimes\""), row.logged);
        if (row.logged) {
            EXPECT_TRUE(log.Contains("test.json"));
        }
    }
}

// The worker's part ends with posting: the loads run inside Drain, on the thread that calls it.
TEST(AdLoadWorkerTest, LoadsArePostedInOrderAndRunOnlyWhenTheQueueDrains) {
    engine::MainThreadQueue queue;
    platform::online::AdLoadWorker worker;
    std::vector<int> ran;
    const std::thread::id main = std::this_thread::get_id();
    bool offMain = false;
    for (int i = 0; i < 5; ++i) {
        // The index is captured by value because the loop changes it; the results are shared by
        // reference.
        worker.Schedule(std::chrono::milliseconds(0), engine::MainThreadQueue::CurrentPoster(), [&, i] {
            // Or-ing keeps the flag set once a single load has run on another thread.
            offMain |= std::this_thread::get_id() != main;
            ran.push_back(i);
        });
    }
    worker.WaitIdle();
    // The worker is idle and yet nothing has run, so the loads are waiting in the queue.
    EXPECT_TRUE(ran.empty());
    queue.Drain();
    EXPECT_EQ(ran, (std::vector{0, 1, 2, 3, 4}));
    EXPECT_FALSE(offMain);
}

TEST(AdLoadWorkerTest, LoadsStillWaitingWhenTheWorkerGoesAreDropped) {
    engine::MainThreadQueue queue;
    int ran = 0;
    {
        platform::online::AdLoadWorker worker;
        worker.Schedule(std::chrono::hours(1), engine::MainThreadQueue::CurrentPoster(), [&] { ++ran; });
    }  // returns at once rather than waiting out the hour
    // Draining after the worker is gone shows that its destructor did not post the waiting load on
    // its way out.
    queue.Drain();
    EXPECT_EQ(ran, 0);
}

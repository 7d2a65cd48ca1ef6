/*
 * Checks the records that AnalyticsEmbedded writes to analytics.jsonl in the folder it is given.
 * The tests make calls on the service and read the file back with ReadLines while the service is
 * still alive, so a record has to be on disk when its call returns. Lines follow the order of the
 * calls, which lets the tests address them by index. Changes of settings are records too, told
 * apart from events by their "kind".
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "platform/online/AnalyticsEmbedded.h"
#include "support/TempDir.h"

namespace {

using nlohmann::json;

// A file that cannot be opened gives an empty list, so callers assert the size before they index.
std::vector<json> ReadLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<json> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(json::parse(line));  // throws, failing the test, on a line that is not JSON
    }
    return lines;
}

TEST(AnalyticsTest, EachRecordIsOneJsonLineOnDiskWhileTheServiceLives) {
    const TempDir dir;
    platform::AnalyticsEmbedded analytics(dir.Str());
    EXPECT_EQ(analytics.Path(), (dir.Path() / "analytics.jsonl").string());

    analytics.SetCollectionEnabled(true);
    analytics.SetUserId("player-7");
    analytics.SetUserProperty("country", "KR");
    analytics.SetSessionTimeout(1800000);
    analytics.LogEvent("Stage_Clear", {{"stage", std::int64_t{30}}, {"time", 12.5}, {"mode", std::string("normal")}});
    analytics.LogEvent("App_Open", {});

    const auto lines = ReadLines(analytics.Path());
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0]["kind"], "collection");
    EXPECT_EQ(lines[0]["enabled"], true);
    EXPECT_EQ(lines[1]["kind"], "user_id");
    EXPECT_EQ(lines[1]["value"], "player-7");
    EXPECT_EQ(lines[2]["kind"], "user_property");
    EXPECT_EQ(lines[2]["name"], "country");
    EXPECT_EQ(lines[2]["value"], "KR");
    EXPECT_EQ(lines[3]["kind"], "session_timeout");
    EXPECT_EQ(lines[3]["ms"], 1800000);
    EXPECT_EQ(lines[4]["kind"], "event");
    EXPECT_EQ(lines[4]["name"], "Stage_Clear");
    // JSON objects compare by key, so the order in which the parameters were written does not
    // matter.
    EXPECT_EQ(lines[4]["params"], json({{"stage", 30}, {"time", 12.5}, {"mode", "normal"}}));
    // An event without parameters still carries an empty object and not null.
    EXPECT_EQ(lines[5]["params"], json::object());
    for (const auto& line : lines) {
        EXPECT_TRUE(line["time"].is_number_integer());
        // Nothing beyond what was passed in, and the time.
        for (const auto& [key, value] : line.items()) {
            EXPECT_TRUE(key == "kind" || key == "name" || key == "value" || key == "params" || key == "enabled" ||
                        key == "ms" || key == "time")
                << key;
        }
    }
}

// Collection is on without being asked for, as "First" is kept. Switching it off is itself
// recorded, so the file holds First, off, on and Second: four lines, with only "Dropped" missing.
TEST(AnalyticsTest, CollectionOffDropsEventsAndALaterRunAppends) {
    const TempDir dir;
    {
        platform::AnalyticsEmbedded analytics(dir.Str());
        analytics.LogEvent("First", {});
        analytics.SetCollectionEnabled(false);
        analytics.LogEvent("Dropped", {});
        analytics.SetCollectionEnabled(true);
    }
    // The first service is gone by now; this one opens the same file and must add to it instead of
    // emptying it.
    platform::AnalyticsEmbedded again(dir.Str());
    // These bytes are not valid UTF-8, which the JSON library by default refuses to write. The
    // record must still come out as a line that parses; what becomes of the text is left open.
    again.LogEvent("Second", {{"odd", std::string("\xff\xfe")}});
    const auto lines = ReadLines(again.Path());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["name"], "First");
    EXPECT_EQ(lines[1]["enabled"], false);
    EXPECT_EQ(lines[2]["enabled"], true);
    EXPECT_EQ(lines[3]["name"], "Second");
}

TEST(AnalyticsTest, AnUnwritableFolderIsLoggedOnceAndRecordsAreDropped) {
    const TempDir dir;
    // Several levels are missing, not just the last folder. Opening the file and the two lost
    // records together may log a single line.
    const std::string missing = (dir.Path() / "no" / "such" / "folder").string();
    engine::LogCapture log;
    platform::AnalyticsEmbedded analytics(missing);
    analytics.LogEvent("Lost", {});
    analytics.SetUserId("x");
    EXPECT_EQ(log.Count("analytics.jsonl"), 1);
}

}  // namespace

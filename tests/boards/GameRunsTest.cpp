// Two runs of the game, each with its own data folder, win level 1 against one boards service and
// then see each other on the level's board.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <future>
#include <iterator>
#include <optional>
#include <string>

#include "boards/support/BoardsFixture.h"
#include "engine/core/MainThreadQueue.h"
#include "platform/online/NetworkGameServices.h"

namespace {

#ifdef CRUMBALA_PROGRAM
// The demo's taps, then a quit well after the win. Without --frames the run keeps real time, as a
// player's does: sign-in over the network must have answered before the win is submitted, and a
// run of unpaced frames would reach the win before any answer could.
int PlayLevelOne(const TempDir& folder, const std::string& name, const std::string& url) {
    folder.Write("settings.json", "{\"boards_url\": \"" + url + "\", \"player_name\": \"" + name + "\"}");
    std::ifstream demo(std::string(CRUMBALA_TESTS_DIR) + "/../resources/Demo/stage1.txt");
    const std::string script((std::istreambuf_iterator<char>(demo)), std::istreambuf_iterator<char>());
    const std::string scriptPath = folder.Write("play.txt", script + "\nat 5 quit\n");
    const std::string command = std::string(CRUMBALA_PROGRAM) + " --headless --stage 1 --seed 7 --script '" +
                                scriptPath + "' --data-dir '" + folder.Str() + "' > /dev/null 2>&1";
    return std::system(command.c_str());
}

TEST(GameRunsTest, TwoRunsWithTheirOwnFoldersSeeEachOtherOnOneService) {
    boards_test::RedisServer redis;
    ASSERT_TRUE(redis.Start());
    boards_test::BoardsProcess service;
    ASSERT_TRUE(service.Start(redis.Address()));
    TempDir ana, bo;
    // Both play at once, as two players would.
    auto anaRun = std::async(std::launch::async, [&] { return PlayLevelOne(ana, "Ana", service.Url()); });
    ASSERT_EQ(PlayLevelOne(bo, "Bo", service.Url()), 0);
    ASSERT_EQ(anaRun.get(), 0);

    // Bo's game services, as the next run of Bo's game would have them, read level 1's board.
    engine::MainThreadQueue queue;
    platform::online::NetworkGameServicesConfig config;
    config.url = service.Url();
    config.dataFolder = bo.Path();
    config.boardIds = {"Level_01"};
    platform::online::NetworkGameServices services(config);
    std::optional<bool> signedIn;
    services.Authenticate([&](bool ok, const std::string&) { signedIn = ok; });
    ASSERT_TRUE(boards_test::DrainUntil(queue, [&] { return signedIn.has_value(); }));
    ASSERT_TRUE(*signedIn);
    auto board = services.CreateLeaderboard("Level_01", 25);
    std::optional<platform::online::ScorePage> page;
    board->LoadTopScores([&](const platform::online::ScorePage& got) { page = got; });
    ASSERT_TRUE(boards_test::DrainUntil(queue, [&] { return page.has_value(); }));
    ASSERT_TRUE(page->scores);
    std::vector<std::string> names;
    for (const auto& row : *page->scores) {
        names.push_back(row.displayName);
        EXPECT_GT(row.value, 0);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Ana", "Bo"}));
    ASSERT_TRUE(page->player);
    EXPECT_EQ(page->player->displayName, "Bo");
}
#endif

}  // namespace

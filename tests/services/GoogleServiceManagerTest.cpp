#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "persistence/DataManager.h"
#include "services/GoogleServiceManager.h"
#include "services/OnlineFixture.h"

using engine::LogCapture;
using platform::online::GameServices;

namespace {

// The local services with the platform's two failures they never have themselves: an
// authentication that fails, and no local player at all.
class FailingServices final : public GameServices {
public:
    // Keeps a reference to the real services without owning them, so they have to outlive this
    // object.
    FailingServices(GameServices& real, bool noPlayer) : m_real(real), m_noPlayer(noPlayer) {}
    bool IsAvailable() const override { return true; }
    const platform::online::LocalPlayer* LocalUser() const override {
        return m_noPlayer ? nullptr : m_real.LocalUser();
    }
    // The failure is posted to the main thread queue, not called in place, so the caller gets its
    // answer after Authenticate has returned. The expected log shows the same order, with PASS 3
    // ahead of PASS 2 - 1.
    void Authenticate(platform::online::AuthenticateDone done) override {
        engine::MainThreadQueue::Post([done = std::move(done)] { done(false, "network down"); });
    }
    std::unique_ptr<platform::online::Leaderboard> CreateLeaderboard(std::string_view id,
                                                                     int count) override {
        return m_real.CreateLeaderboard(id, count);
    }
    void ReportScore(std::string_view id, std::int64_t value, platform::online::ReportDone done) override {
        m_real.ReportScore(id, value, std::move(done));
    }

private:
    GameServices& m_real;
    bool m_noPlayer;
};

// Lines of the log that start with one of the sign-in's prefixes, in order.
std::vector<std::string> SignInLines(const LogCapture& log) {
    // Callers compare the whole result, so a missing, extra or misplaced sign-in line fails the
    // test, while unrelated log lines do not disturb it.
    std::vector<std::string> lines;
    for (const engine::LogLine& line : log.Lines()) {
        if (line.text.starts_with("> Google") || line.text.starts_with(">> Google") ||
            line.text.starts_with("GoogleService"))
            lines.push_back(line.text);
    }
    return lines;
}

}  // namespace

TEST(GoogleServiceManagerTest, ASuccessfulSignInStoresThePlayerBuildsTheBoardsAndTellsSubscribersInOrder) {
    OnlineFixture online;
    std::vector<std::string> calls;
    const auto first = GoogleServiceManager::ActionGoogleConnected.Subscribe(
        [&] { calls.push_back("first:" + gRankManager::instance()->MY_RANK(5).strName); });
    const auto second =
        GoogleServiceManager::ActionGoogleConnected.Subscribe([&] { calls.push_back("second"); });
    auto gone = GoogleServiceManager::ActionGoogleConnected.Subscribe([&] { calls.push_back("gone"); });
    gone.Reset();
    int failures = 0;
    const auto failed = GoogleServiceManager::ActionGoogleSignInFailed.Subscribe([&] { ++failures; });
    EXPECT_EQ(DataManager::instance()->GOOGLE_USER_ID(), "");
    LogCapture log;

    ASSERT_TRUE(online.SignIn());
    online.harness.RunFrames(3);
    // The name is stored before the boards are made, so every own row carries it.
    EXPECT_EQ(calls, (std::vector<std::string>{"first:Tester", "second"}));
    EXPECT_EQ(failures, 0);
    EXPECT_FALSE(GoogleServiceManager::instance()->IS_SIGN_IN_FAILED());
    DataManager& data = *DataManager::instance();
    EXPECT_EQ(data.GOOGLE_USER_NAME(), "Tester");
    EXPECT_EQ(data.GOOGLE_USER_ID(), online.services->LocalUser()->id);
    EXPECT_FALSE(data.GOOGLE_USER_ID().empty());
    for (const tbStage* stage : TableManager::instance()->GetTbStages()) {
        if (stage->nRankNo != 0) {
            EXPECT_EQ(gRankManager::instance()->MY_RANK(stage->nRankNo).strName, "Tester");
        }
    }
    EXPECT_EQ(SignInLines(log),
              (std::vector<std::string>{
                  "> Google PASS 1", "> Google PASS 2", "> Google PASS 3", "> Google PASS 2 - 1 : True",
                  ">> Google Play Login => UserName: Tester, Country: US, Language: English"}));
}

// Every way sign-in does not happen: not connected, no boards, no subscriber called, the failure
// told once, and scores are dropped.
TEST(GoogleServiceManagerTest, AFailedOrSkippedSignInLeavesNoBoardsAndDropsSubmissions) {
    enum class Platform { Unavailable, NoPlayer, FailsToAuthenticate, SignedInBefore };
    const struct {
        const char* name;
        Platform platform;
        std::vector<std::string> lines;
    } cases[] = {
        {"unavailable", Platform::Unavailable, {"GoogleService Init Fail"}},
        {"no local player", Platform::NoPlayer, {"> Google PASS : LocalUser NULL"}},
        {"authentication fails",
         Platform::FailsToAuthenticate,
         {"> Google PASS 1", "> Google PASS 2", "> Google PASS 3", "> Google PASS 2 - 1 : False",
          "> Google Authenticate Error\nnetwork down."}},
        {"already signed in",
         Platform::SignedInBefore,
         {"> Google PASS 1", "> Google Local user Already Loaded"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OnlineFixture online({.available = c.platform != Platform::Unavailable});
        FailingServices failing(*online.services, c.platform == Platform::NoPlayer);
        if (c.platform == Platform::NoPlayer || c.platform == Platform::FailsToAuthenticate)
            GameServices::SetCurrent(&failing);
        if (c.platform == Platform::SignedInBefore)
            online.services->Authenticate([](bool, const std::string&) {});
        int called = 0;
        const auto subscriber = GoogleServiceManager::ActionGoogleConnected.Subscribe([&] { ++called; });
        int failures = 0;
        const auto failed = GoogleServiceManager::ActionGoogleSignInFailed.Subscribe([&] { ++failures; });
        LogCapture log;
        online.harness.RunFrames(5);
        EXPECT_FALSE(GoogleServiceManager::instance()->IS_CONNECTED());
        EXPECT_EQ(called, 0);
        // Waiting screens are told once that sign-in will not come.
        EXPECT_EQ(failures, 1);
        EXPECT_TRUE(GoogleServiceManager::instance()->IS_SIGN_IN_FAILED());
        EXPECT_FALSE(gRankManager::instance()->HasBoard(5));
        EXPECT_EQ(SignInLines(log), c.lines);
        online.Submit(5, 6000);
        EXPECT_FALSE(log.Contains("> Submit"));
        GameServices::SetCurrent(online.services.get());
    }
}

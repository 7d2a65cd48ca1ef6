#include <gtest/gtest.h>
#include <httplib.h>

#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "platform/Settings.h"
#include "platform/online/RemoteSettingsEmbedded.h"
#include "support/TempDir.h"

namespace {

using platform::RemoteSettingsEmbedded;

// Runs the main loop until the fetch's answer is applied; the bound only stops a hung test.
void Check(engine::MainThreadQueue& queue, RemoteSettingsEmbedded& remote, double now) {
    // If no fetch is due at this time, Busy is false at once and the loop below does nothing.
    // Callers therefore pass times at least kCheckSeconds apart.
    remote.Update(now);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (remote.Busy() && std::chrono::steady_clock::now() < giveUp) {
        queue.Drain();
        std::this_thread::yield();
    }
    // On failure this returns only from the helper. The failure is recorded, but the calling test
    // carries on.
    ASSERT_FALSE(remote.Busy()) << "the fetch never finished";
}

// The levels of the captured lines that mention the text.
std::vector<engine::LogLevel> LevelsOf(const engine::LogCapture& log, const std::string& text) {
    std::vector<engine::LogLevel> levels;
    for (const engine::LogLine& line : log.Lines()) {
        if (line.text.find(text) != std::string::npos) levels.push_back(line.level);
    }
    return levels;
}

// The queue is a fixture member because Make asks for the current poster, so a queue has to exist
// by then. The fetchers are locals of the tests and are gone before it is destroyed.
struct RemoteSettingsTest : ::testing::Test {
    engine::MainThreadQueue queue;
    TempDir dir;
    // Counts listener calls, which stand for changes of the values and not for fetches.
    int updates = 0;

    std::unique_ptr<RemoteSettingsEmbedded> Make(const std::string& source) {
        auto remote = std::make_unique<RemoteSettingsEmbedded>(source, engine::MainThreadQueue::CurrentPoster());
        // The listener refers to the fixture, so a fetcher must not outlive the test that made it.
        remote->SetUpdateListener([this] { ++updates; });
        return remote;
    }
};

TEST_F(RemoteSettingsTest, DataFolderFileIsReadOnTheMainLoopAndAChangeIsNotifiedOnce) {
    // With no URL configured the source is the remote_settings.json in the data folder.
    const std::string path = RemoteSettingsEmbedded::SourceFor("", dir.Str());
    dir.Write("remote_settings.json", R"({"Version": 10108, "MyAds_Top": 7})");
    const auto remote = Make(path);
    // Before the first fetch a read gives the caller's own default, although the file already
    // holds 10108.
    EXPECT_EQ(remote->GetInt("Version", 10107), 10107);

    // The answer waits in the queue: nothing changes before the main loop runs it.
    remote->Update(0.0);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (engine::MainThreadQueue::Empty() && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::yield();
    }
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(remote->GetInt("Version", 10107), 10107);
    queue.Drain();
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(remote->GetInt("Version", 10107), 10108);
    EXPECT_EQ(remote->GetInt("MyAds_Top", 0), 7);
    EXPECT_EQ(remote->GetInt("Ads_Full", 1), 1);

    // Not yet due: no fetch starts.
    dir.Write("remote_settings.json", R"({"Version": 10109})");
    remote->Update(RemoteSettingsEmbedded::kCheckSeconds - 0.5);
    EXPECT_FALSE(remote->Busy());

    // Exactly one interval after the first fetch already counts as due.
    Check(queue, *remote, RemoteSettingsEmbedded::kCheckSeconds);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(remote->GetInt("Version", 10107), 10109);
    // The new file no longer has this key, so the read falls back to the default. A good answer
    // replaces the whole set of values and is not merged into the old one.
    EXPECT_EQ(remote->GetInt("MyAds_Top", 0), 0);

    // The same values again, even in another spelling, are no change.
    dir.Write("remote_settings.json", R"({ "Version" : 10109 })");
    Check(queue, *remote, 2 * RemoteSettingsEmbedded::kCheckSeconds);
    Check(queue, *remote, 3 * RemoteSettingsEmbedded::kCheckSeconds);
    EXPECT_EQ(updates, 2);
}

TEST_F(RemoteSettingsTest, BrokenTextKeepsTheLastGoodValuesWithOneLineNamingTheSource) {
    const struct {
        const char* what;
        const char* text;
    } rows[] = {
        {"not JSON", R"({"Version": 1)"},
        {"an array", "[1, 2]"},
        {"a text value", R"({"Version": "10200"})"},
        {"a fraction", R"({"Version": 10200.5})"},
        {"a flag", R"({"Version": 1, "Ads_Full": true})"},
        {"null", R"({"Version": null})"},
        {"an object", R"({"Version": {}})"},
        {"above int32", R"({"Version": 2147483648})"},
        {"below int32", R"({"Version": -2147483649})"},
        {"far above", R"({"Version": 18446744073709551615})"},
        {"empty", ""},
    };
    // Every text is refused as a whole. The row with a flag also holds a valid Version of 1, and
    // that must not be taken over. The far too large number is the highest unsigned 64-bit value,
    // which would turn into -1 if it were merely cut to 32 bits.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const std::string path = dir.Write("remote_settings.json", R"({"Version": 10108})");
        // The counter belongs to the fixture and would otherwise carry over from the row before.
        updates = 0;
        const auto remote = Make(path);
        Check(queue, *remote, 0.0);
        ASSERT_EQ(updates, 1);

        dir.Write("remote_settings.json", row.text);
        engine::LogCapture log;
        Check(queue, *remote, 10.0);
        // A second fetch of the same broken text must not log again, so the count below stays at
        // 1.
        Check(queue, *remote, 20.0);
        EXPECT_EQ(remote->GetInt("Version", 0), 10108);
        EXPECT_EQ(updates, 1);
        EXPECT_EQ(log.Count(path), 1);
    }
}

TEST_F(RemoteSettingsTest, Int32BoundsAreValues) {
    const std::string path =
        dir.Write("remote_settings.json", R"({"High": 2147483647, "Low": -2147483648, "Zero": 0})");
    const auto remote = Make(path);
    Check(queue, *remote, 0.0);
    EXPECT_EQ(remote->GetInt("High", 0), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int, so the plain literal would
    // have a wider type.
    EXPECT_EQ(remote->GetInt("Low", 0), -2147483647 - 1);
    // The default of 5 tells a stored 0 from an absent key.
    EXPECT_EQ(remote->GetInt("Zero", 5), 0);
}

TEST_F(RemoteSettingsTest, AMissingFileKeepsDefaultsAndLogsOnceUntilItAppears) {
    const std::string path = RemoteSettingsEmbedded::SourceFor("", dir.Str());
    const auto remote = Make(path);
    engine::LogCapture log;
    Check(queue, *remote, 0.0);
    Check(queue, *remote, 10.0);
    // No file is how a run without remote switches starts: worth a line, not a warning.
    EXPECT_EQ(LevelsOf(log, path), std::vector<engine::LogLevel>{engine::LogLevel::Info});
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(remote->GetInt("Version", 10107), 10107);

    dir.Write("remote_settings.json", R"({"Version": 10110})");
    Check(queue, *remote, 20.0);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(remote->GetInt("Version", 10107), 10110);
}

TEST_F(RemoteSettingsTest, AFileUrlFromTheSettingsIsFetched) {
    const std::string path = dir.Write("remote.json", R"({"MyAds_Top": 31})");
    platform::SettingsValues settings;
    ASSERT_TRUE(platform::Settings::Parse(R"({"remote_settings_url": "file://)" + path + "\"}", "test", settings));
    // A configured URL takes precedence over the data folder. The file is not called
    // remote_settings.json either, so the 31 read below can only have come through the URL.
    EXPECT_EQ(RemoteSettingsEmbedded::SourceFor(settings.remoteSettingsUrl, dir.Str()), "file://" + path);
    const auto remote = Make("file://" + path);
    Check(queue, *remote, 0.0);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(remote->GetInt("MyAds_Top", 0), 31);
}

// What may stand in place of remote_settings.json: each is one warning naming the file and the
// reason, no hang, no values, and the good file that later takes its place is read.
TEST_F(RemoteSettingsTest, FilesThatAreNotSmallRegularFilesAreRefusedWithoutBlocking) {
    const std::string path = RemoteSettingsEmbedded::SourceFor("", dir.Str());
    const struct {
        const char* name;
        std::function<void()> make;
        std::string reason;
        bool asFileUrl;
    } cases[] = {
        {"fifo", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, "not a regular file", false},
        {"fifo by file url", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, "not a regular file", true},
        {"link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", path); }, "not a regular file", false},
        // Sparse: 300 MB that cost no disk.
        {"300 MB", [&] { dir.Write("remote_settings.json", "{}"); std::filesystem::resize_file(path, 300'000'000); },
         "larger than 1048576 bytes", false},
        {"one byte over 1 MiB",
         [&] { dir.Write("remote_settings.json", R"({"Version": 1})" + std::string((1 << 20) - 13, ' ')); },
         "larger than 1048576 bytes", false},
    };
    int version = 20000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path);
        c.make();
        const std::string source = c.asFileUrl ? "file://" + path : path;
        const auto remote = Make(source);
        engine::LogCapture log;
        Check(queue, *remote, 0.0);
        Check(queue, *remote, 10.0);
        EXPECT_EQ(log.Count("# remote settings not read : " + source + " (" + c.reason + ")"), 1);
        EXPECT_EQ(log.Count(source), 1);
        EXPECT_EQ(remote->GetInt("Version", 10107), 10107);

        std::filesystem::remove(path);
        dir.Write("remote_settings.json", R"({"Version": )" + std::to_string(++version) + "}");
        Check(queue, *remote, 20.0);
        EXPECT_EQ(remote->GetInt("Version", 10107), version);
    }
    // Exactly the cap is a settings file like any other.
    const auto remote = Make(path);
    dir.Write("remote_settings.json", R"({"Version": 1})" + std::string((1 << 20) - 14, ' '));
    ASSERT_EQ(std::filesystem::file_size(path), 1u << 20);
    Check(queue, *remote, 0.0);
    EXPECT_EQ(remote->GetInt("Version", 10107), 1);
}

// A file whose size and time have not moved is not read again; one that changed in either is.
TEST_F(RemoteSettingsTest, AnUnchangedFileIsNotReadAgain) {
    const std::string path = RemoteSettingsEmbedded::SourceFor("", dir.Str());
    const auto settle = [&] {
        std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    };
    // Puts a new last digit in place and the file's time back, so only the content changed.
    const auto rewriteKeepingStamp = [&] {
        const auto stamp = std::filesystem::last_write_time(path);
        {
            std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
            file.seekp(16);
            file.put('9');
        }
        std::filesystem::last_write_time(path, stamp);
        return stamp;
    };
    dir.Write("remote_settings.json", R"({"Version": 10201})");
    settle();
    const auto remote = Make(path);
    Check(queue, *remote, 0.0);
    EXPECT_EQ(remote->GetInt("Version", 0), 10201);

    // Same size, same time, new text in place: not read, so not seen.
    const auto before = rewriteKeepingStamp();
    Check(queue, *remote, 10.0);
    EXPECT_EQ(remote->GetInt("Version", 0), 10201);

    // A new time is a change.
    std::filesystem::last_write_time(path, before + std::chrono::seconds(1));
    Check(queue, *remote, 20.0);
    EXPECT_EQ(remote->GetInt("Version", 0), 10209);

    // A file written just now is read at every check, since its stamp can hide a rewrite.
    dir.Write("remote_settings.json", R"({"Version": 10301})");
    Check(queue, *remote, 30.0);
    rewriteKeepingStamp();
    Check(queue, *remote, 40.0);
    EXPECT_EQ(remote->GetInt("Version", 0), 10309);
}

// A loopback HTTP server whose answer the test sets.
class Server {
public:
    enum class Mode { Serve, Fail, DropHalfway, Hold, Endless };

    Server() {
        m_server.Get("/remote_settings.json", [this](const httplib::Request&, httplib::Response& response) {
            std::unique_lock lock(m_mutex);
            if (m_mode == Mode::Hold) {
                // Answers only when the test lets go, so the client is caught mid-request.
                m_held = true;
                m_changed.notify_all();
                m_changed.wait(lock, [this] { return m_mode != Mode::Hold; });
            }
            if (m_mode == Mode::Endless) {
                response.set_chunked_content_provider("application/json", [](std::size_t, httplib::DataSink& sink) {
                    const std::string block(64 * 1024, ' ');
                    return sink.write(block.data(), block.size());
                });
            } else if (m_mode == Mode::Fail) {
                response.status = 500;
                response.set_content(R"({"Version": 1})", "application/json");
            } else if (m_mode == Mode::DropHalfway) {
                // A whole JSON object first, so only the cut connection tells the text is incomplete.
                const std::string part = R"({"Version": 1})";
                response.set_content_provider(part.size() * 4, "application/json",
                                              [part](std::size_t, std::size_t, httplib::DataSink& sink) {
                                                  sink.write(part.data(), part.size());
                                                  return false;
                                              });
            } else {
                response.set_content(m_body, "application/json");
            }
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~Server() {
        Set(Mode::Serve);
        m_server.stop();
        m_thread.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/remote_settings.json"; }
    void Set(Mode mode, std::string body = {}) {
        const std::lock_guard lock(m_mutex);
        m_mode = mode;
        m_body = std::move(body);
        m_changed.notify_all();
    }
    /// Waits until a request is being held; the bound only stops a hung test.
    bool WaitHeld() {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(60), [this] { return m_held; });
    }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    // Guards the mode, the body and the held flag, which the test thread shares with the handler.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // Set by the first held request and not cleared afterwards, so it tells that a request was
    // held at some time.
    bool m_held = false;
    Mode m_mode = Mode::Serve;
    std::string m_body;
};

TEST_F(RemoteSettingsTest, HttpValuesChangeAndFailedOrCutAnswersKeepTheLastGoodValues) {
    Server server;
    ASSERT_GT(server.Url().size(), 0u);
    server.Set(Server::Mode::Serve, R"({"Version": 10108, "MyAds_Top": 7})");
    const auto remote = Make(server.Url());
    Check(queue, *remote, 0.0);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(remote->GetInt("Version", 0), 10108);

    server.Set(Server::Mode::Serve, R"({"Version": 10109, "MyAds_Top": 7})");
    Check(queue, *remote, 5.0);
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(remote->GetInt("Version", 0), 10109);

    for (const auto mode : {Server::Mode::Fail, Server::Mode::DropHalfway, Server::Mode::Endless}) {
        SCOPED_TRACE(static_cast<int>(mode));
        server.Set(mode);
        engine::LogCapture log;
        Check(queue, *remote, 100.0 + 10.0 * static_cast<int>(mode));
        EXPECT_EQ(updates, 2);
        EXPECT_EQ(remote->GetInt("Version", 0), 10109);
        EXPECT_EQ(remote->GetInt("MyAds_Top", 0), 7);
        EXPECT_EQ(LevelsOf(log, server.Url()), std::vector<engine::LogLevel>{engine::LogLevel::Warning});
        if (mode == Server::Mode::Endless) {
            EXPECT_TRUE(log.Contains("(larger than 1048576 bytes)"));
        }
    }

    // The server back with the values it had: no change to tell.
    server.Set(Server::Mode::Serve, R"({"Version": 10109, "MyAds_Top": 7})");
    Check(queue, *remote, 200.0);
    EXPECT_EQ(updates, 2);
}

TEST_F(RemoteSettingsTest, GoingAwayMidRequestEndsTheFetchAndDropsItsAnswer) {
    Server server;
    server.Set(Server::Mode::Hold);
    auto remote = Make(server.Url());
    remote->Update(0.0);
    // Without this wait the fetcher could be destroyed before its request reached the server, and
    // the cut in mid-transfer would not be exercised.
    ASSERT_TRUE(server.WaitHeld());
    remote.reset();  // returns once the transfer notices it is no longer wanted
    queue.Drain();   // a late answer finds nothing to update
    EXPECT_EQ(updates, 0);
}

}  // namespace

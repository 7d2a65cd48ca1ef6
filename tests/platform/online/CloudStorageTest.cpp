/*
 * Drives EmbeddedCloudStorage against a folder bucket and, where httplib is built in, against
 * small servers on the loopback address, then checks the outcome each download reports and the
 * files left in the cache folder. Completions do not run when a download ends: they wait in an
 * engine::MainThreadQueue, so a test sees an answer only after it drains that queue. The fixture's
 * Run does this for one download at a time. Tests about order, threads and destruction call
 * Download themselves and collect the results in an Answers that is declared outside the storage's
 * block, because the answers given at destruction arrive at a later drain. The last tests cover
 * the dependency check and how the bucket setting is resolved.
 */
#include "platform/online/CloudStorage.h"

#include <gtest/gtest.h>
#if CRUMBALA_HAVE_HTTPLIB
#include <httplib.h>
#endif

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <utility>

#include "engine/core/MainThreadQueue.h"
#include "platform/Settings.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using platform::online::DependencyStatus;
using platform::online::DownloadOutcome;
using platform::online::DownloadResult;
using platform::online::DownloadRules;
using platform::online::EmbeddedCloudServices;
using platform::online::EmbeddedCloudStorage;
using platform::online::StorageErrorKind;

namespace {

// A file that cannot be opened reads as an empty string instead of throwing, so comparing the
// result with non-empty text also proves that the file exists. Binary mode keeps the bytes as they
// are.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Only the target itself: a leftover temporary file beside it is a fault.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // The directory iterator promises no order, so the names are sorted before callers compare
    // them with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// The threads of this process as the kernel sees them, the main one included.
int ThreadCount() {
    // Linux lists one entry per live thread in this folder, so counting the entries counts the
    // threads, whoever started them.
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/task")) ++count;
    return count;
}

// A joined thread may stay listed for a moment after the join returns.
int ThreadCountSettledTo(int most) {
    // Polls every millisecond until the count is down to the limit, for five seconds at most. On a
    // timeout the last count is returned, so the caller's own expectation fails and prints it.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int count = ThreadCount();
    while (count > most && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        count = ThreadCount();
    }
    return count;
}

// Which downloads answered, in the order they answered.
struct Answers {
    // Filled only by callbacks that run inside Drain on the test's thread, which is why it needs
    // no lock.
    std::vector<std::pair<int, DownloadResult>> rows;
    // The callback keeps a pointer to this object, so an Answers has to outlive the drain that
    // delivers its results. The index is the caller's own number for the download and lets a test
    // compare the order of answers with the order of requests.
    EmbeddedCloudStorage::Done For(int index) {
        return [this, index](const DownloadResult& result) { rows.emplace_back(index, result); };
    }
};

// A cap, and a check that a body ends as the test's whole objects do.
DownloadRules WholeWithin(std::size_t maxBytes) {
    // The check is given the path of the body on disk and reads it back. The text it returns for a
    // bad body reaches the test in the result's message, where the cases look for "not whole".
    return {maxBytes, [](const std::string& path) { return ReadAll(path).ends_with("END") ? "" : "not whole"; }};
}

// Bucket and cache are sibling folders in one temporary directory, so a path that climbs out of
// either one still ends inside the directory, where a test can look for it.
class CloudStorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Names lists this folder even when nothing was downloaded, and listing a folder that does
        // not exist would throw.
        fs::create_directories(cache());
        dir.Write("bucket/Ad_Top/AdTop_Glowmaze.png", "new picture");
    }
    std::string bucket() const { return (dir.Path() / "bucket").string(); }
    fs::path cache() const { return dir.Path() / "Ads"; }
    std::string target(const std::string& name) const { return (cache() / name).string(); }

    /// Drains the main loop until the completion arrives; the bound only stops a broken run.
    DownloadResult Run(platform::online::CloudStorage& storage, const std::string& remote, const std::string& local,
                       DownloadRules rules = {}) {
        // Both locals are captured by reference, which works because this method stays in its loop
        // until the completion has run on this same thread.
        std::optional<DownloadResult> result;
        int calls = 0;
        storage.Download(remote, local, std::move(rules), [&](const DownloadResult& r) {
            result = r;
            ++calls;
        });
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!result && std::chrono::steady_clock::now() < giveUp) {
            queue.Drain();
            std::this_thread::yield();
        }
        // One more drain after the answer gives a second completion for the same download the
        // chance to run, so the count below catches an answer given twice.
        queue.Drain();
        EXPECT_EQ(calls, 1);
        // Without an answer the caller gets a Faulted result with the text "no answer", so its
        // expectations fail with a readable message instead of reading an empty optional.
        return result.value_or(DownloadResult{DownloadOutcome::Faulted, StorageErrorKind::RetryLimitExceeded, "no answer"});
    }

    // No storage is handed this queue, yet completions arrive here, and they run only when a test
    // drains it.
    engine::MainThreadQueue queue;
    TempDir dir;
};

TEST_F(CloudStorageTest, FolderBucketDownloadsAndMissingObjectKeepsOldFile) {
    EmbeddedCloudStorage storage(bucket(), cache().string());
    const DownloadResult ok = Run(storage, "Ad_Top/AdTop_Glowmaze.png", target("AdTop_Glowmaze.png"));
    EXPECT_EQ(ok.outcome, DownloadOutcome::Completed) << ok.message;
    EXPECT_EQ(ReadAll(target("AdTop_Glowmaze.png")), "new picture");

    // The old file sits at the very path the next download is to write, so a download that emptied
    // its target before finding the object would be caught.
    dir.Write("Ads/AdCenter_Glowmaze.jpg", "good old file");
    const DownloadResult missing = Run(storage, "Ad_Center/AdCenter_Glowmaze.jpg", target("AdCenter_Glowmaze.jpg"));
    EXPECT_EQ(missing.outcome, DownloadOutcome::Faulted);
    EXPECT_EQ(missing.kind, StorageErrorKind::ObjectNotFound);
    EXPECT_EQ(ReadAll(target("AdCenter_Glowmaze.jpg")), "good old file");
    EXPECT_EQ(Names(cache()), (std::vector<std::string>{"AdCenter_Glowmaze.jpg", "AdTop_Glowmaze.png"}));

    // A bucket folder that does not exist is told apart from an object missing in a bucket that
    // does.
    EmbeddedCloudStorage noBucket((dir.Path() / "nowhere").string(), cache().string());
    EXPECT_EQ(Run(noBucket, "Ad_Top/AdTop_Glowmaze.png", target("x.png")).kind, StorageErrorKind::BucketNotFound);
}

// What a bucket folder may hold in place of a picture: each is one failure, nothing lands in the
// cache, nothing blocks, and the object downloads once a good file takes its place.
TEST_F(CloudStorageTest, FolderObjectsThatAreNotSmallRegularFilesFailAndAGoodOneLaterDownloads) {
    const fs::path object = dir.Path() / "bucket" / "Ad_Top" / "AdTop_Bad.png";
    const DownloadRules rules = WholeWithin(1024);
    const struct {
        const char* name;
        std::function<void()> make;
        std::string message;
    } cases[] = {
        {"fifo", [&] { ASSERT_EQ(::mkfifo(object.c_str(), 0600), 0); }, "not a regular file"},
        // Sparse: a 300 MB object that costs no disk.
        {"300 MB", [&] { dir.Write("bucket/Ad_Top/AdTop_Bad.png", "x"); fs::resize_file(object, 300'000'000); },
         "larger than 1024 bytes"},
        {"one byte over", [&] { dir.Write("bucket/Ad_Top/AdTop_Bad.png", std::string(1025, 'x')); }, "larger than 1024 bytes"},
        {"fails its check", [&] { dir.Write("bucket/Ad_Top/AdTop_Bad.png", "cut"); }, "not whole"},
    };
    // All cases share one storage, so a bad object that stalled or ended its worker would also
    // spoil the cases after it.
    EmbeddedCloudStorage storage(bucket(), cache().string());
    for (const auto& c : cases) {
        // Each case needs a free name: mkfifo fails on an existing path, and writing the 300 MB
        // case into the fifo left by the first would block, as nobody reads it. Removing a file
        // that is not there, as in the first round, is no error.
        fs::remove(object);
        c.make();
        const DownloadResult result = Run(storage, "Ad_Top/AdTop_Bad.png", target("AdTop_Bad.png"), rules);
        EXPECT_EQ(result.outcome, DownloadOutcome::Faulted) << c.name;
        // A worker stuck on opening the fifo would end up here too: Run gives up after its bound
        // with "no answer", which does not contain the expected text.
        EXPECT_NE(result.message.find(c.message), std::string::npos) << c.name << ": " << result.message;
        // The cache starts empty in this test, so one look covers both the target and a leftover
        // temporary file.
        EXPECT_TRUE(Names(cache()).empty()) << c.name;
    }
    fs::remove(object);
    // 1021 bytes and the three of "END" make exactly 1024, the cap itself. Together with the
    // refused 1025-byte case this pins the limit as inclusive.
    dir.Write("bucket/Ad_Top/AdTop_Bad.png", std::string(1021, 'g') + "END");
    EXPECT_EQ(Run(storage, "Ad_Top/AdTop_Bad.png", target("AdTop_Bad.png"), rules).outcome, DownloadOutcome::Completed);
    EXPECT_EQ(fs::file_size(target("AdTop_Bad.png")), 1024u);
}

TEST_F(CloudStorageTest, PathsThatLeaveTheBucketOrTheCacheAreRefused) {
    const std::string secret = dir.Write("secret.png", "not for download");
    // The link's own path lies inside the bucket while the file it points to does not, so
    // comparing the path's text is not enough to refuse it.
    fs::create_symlink(secret, dir.Path() / "bucket" / "Ad_Top" / "link.png");
    EmbeddedCloudStorage storage(bucket(), cache().string());
    const struct {
        std::string remote, local;
    } cases[] = {
        {"../secret.png", target("a.png")},
        {"Ad_Top/../../secret.png", target("a.png")},
        {secret, target("a.png")},
        {"Ad_Top/link.png", target("a.png")},
        {"", target("a.png")},
        {"Ad_Top/AdTop_Glowmaze.png", (cache() / ".." / "escaped.png").string()},
        {"Ad_Top/AdTop_Glowmaze.png", (dir.Path() / "escaped.png").string()},
        {"Ad_Top/AdTop_Glowmaze.png", cache().string()},
    };
    // Bad remote and bad local paths both have to give NotAuthorized. ObjectNotFound would be the
    // wrong answer for the secret file, which does exist.
    for (const auto& c : cases) {
        const DownloadResult r = Run(storage, c.remote, c.local);
        EXPECT_EQ(r.outcome, DownloadOutcome::Faulted) << c.remote << " -> " << c.local;
        EXPECT_EQ(r.kind, StorageErrorKind::NotAuthorized) << c.remote << " -> " << c.local;
    }
    EXPECT_TRUE(Names(cache()).empty());
    // Two of the cases, one through ".." and one direct, name this same file, so a single check
    // serves both.
    EXPECT_FALSE(fs::exists(dir.Path() / "escaped.png"));
    // A harmless "." inside the path is normalised, not refused.
    EXPECT_EQ(Run(storage, "Ad_Top/./AdTop_Glowmaze.png", target("b.png")).outcome, DownloadOutcome::Completed);
}

TEST_F(CloudStorageTest, ManyDownloadsShareOneWorkerAndFinishInTheOrderAsked) {
    constexpr int kCount = 50;
    // The number at the front makes each body different, so a picture stored under another one's
    // name would show when the files are read back.
    const auto content = [](int i) { return "picture " + std::to_string(i) + std::string(16 * 1024, 'p'); };
    for (int i = 0; i < kCount; ++i) dir.Write("bucket/Many/pic_" + std::to_string(i) + ".png", content(i));
    // A sanitizer's runtime starts a helper thread at the process's first thread: start one
    // first, so the count below sees only the storage's own.
    std::thread([] {}).join();
    const int before = ThreadCount();
    Answers answers;
    {
        // The inner block ends the storage before the last thread count, while the answers live on
        // to be checked.
        EmbeddedCloudStorage storage(bucket(), cache().string());
        EXPECT_EQ(ThreadCount(), before) << "a worker before the first download";
        for (int i = 0; i < kCount; ++i) {
            const std::string name = "pic_" + std::to_string(i) + ".png";
            storage.Download("Many/" + name, target(name), answers.For(i));
        }
        int most = ThreadCount();
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (answers.rows.size() < kCount && std::chrono::steady_clock::now() < giveUp) {
            // The count is sampled on every turn of the loop and the highest is kept, so a second
            // thread that lives only for part of the run can still be noticed.
            most = std::max(most, ThreadCount());
            queue.Drain();
            std::this_thread::yield();
        }
        EXPECT_LE(most - before, 1) << "more than one download thread alive at once";
        // All answers are in by now, yet the worker is still there: it ends with its storage, not
        // when its queue runs empty.
        EXPECT_EQ(ThreadCount() - before, 1) << "the one worker waits for more work";
    }
    EXPECT_LE(ThreadCountSettledTo(before), before) << "the worker outlived its storage";
    // Stops the test if answers are missing, since the loop below indexes the rows without a check
    // of its own.
    ASSERT_EQ(answers.rows.size(), static_cast<std::size_t>(kCount));
    for (int i = 0; i < kCount; ++i) {
        const auto& [index, result] = answers.rows[static_cast<std::size_t>(i)];
        EXPECT_EQ(index, i);
        EXPECT_EQ(result.outcome, DownloadOutcome::Completed) << result.message;
        EXPECT_EQ(ReadAll(target("pic_" + std::to_string(i) + ".png")), content(i));
    }
    EXPECT_EQ(Names(cache()).size(), static_cast<std::size_t>(kCount));  // no temporary left
}

// How many downloads finish before the storage goes depends on timing, so the test accepts a split
// at any point and checks only what must hold on either side of it.
TEST_F(CloudStorageTest, DestructionAnswersWhatWaitsAsCancelledInOrder) {
    constexpr int kCount = 20;
    for (int i = 0; i < kCount; ++i)
        dir.Write("bucket/Many/pic_" + std::to_string(i) + ".png", std::string(256 * 1024, 'q'));
    Answers answers;
    {
        EmbeddedCloudStorage storage(bucket(), cache().string());
        for (int i = 0; i < kCount; ++i) {
            const std::string name = "pic_" + std::to_string(i) + ".png";
            storage.Download("Many/" + name, target(name), answers.For(i));
        }
    }
    // The destructor may only queue its cancellations. Running them itself would call the game's
    // code outside the main loop, and the rows would already be filled here.
    EXPECT_TRUE(answers.rows.empty()) << "a completion ran off the main loop";
    queue.Drain();
    ASSERT_EQ(answers.rows.size(), static_cast<std::size_t>(kCount));
    // Whatever finished before the end comes first and is in place; all after it was cancelled.
    bool cancelling = false;
    for (int i = 0; i < kCount; ++i) {
        const auto& [index, result] = answers.rows[static_cast<std::size_t>(i)];
        EXPECT_EQ(index, i);
        const std::string file = target("pic_" + std::to_string(i) + ".png");
        // Once set, the flag stays set. With rows 0 and 1 completed and row 2 cancelled, rows 3 to
        // 19 must be cancelled too, and a completed row among them fails the test.
        cancelling = cancelling || result.outcome != DownloadOutcome::Completed;
        if (cancelling) {
            EXPECT_EQ(result.outcome, DownloadOutcome::Cancelled) << i;
            EXPECT_EQ(result.kind, StorageErrorKind::Cancelled) << i;
            EXPECT_FALSE(fs::exists(file)) << i;
        } else {
            EXPECT_EQ(fs::file_size(file), 256 * 1024u) << i;
        }
    }
    for (const std::string& name : Names(cache())) EXPECT_EQ(name.find(".part"), std::string::npos) << name;
}

#if CRUMBALA_HAVE_HTTPLIB
// A bucket served over HTTP on a thread of its own, with one object for each kind of answer. A
// path with no handler gets httplib's own 404, which the test of a missing object relies on.
class HttpBucket {
public:
    HttpBucket() {
        m_server.Get("/Ad_Top/AdTop_Glowmaze.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("served picture", "image/png");
        });
        m_server.Get("/Ad_Top/AdTop_Tilewright.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("no", "text/plain");
            res.status = 403;
        });
        // Promises 4000 bytes, sends half, then drops the connection.
        m_server.Get("/Ad_Top/AdTop_Driftnest.png", [](const httplib::Request&, httplib::Response& res) {
            // Returning false on the second call makes httplib drop the connection with 2000 of
            // the 4000 promised bytes sent.
            res.set_content_provider(4000, "image/png", [](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset > 0) return false;
                const std::string half(2000, 'x');
                sink.write(half.data(), half.size());
                return true;
            });
        });
        // Answers only once released, so a download stays under way as long as a test needs.
        m_server.Get("/Ad_Top/AdTop_Held.png", [this](const httplib::Request&, httplib::Response& res) {
            // The handler runs on a server thread, so the count is raised under the mutex. Waiting
            // gives the mutex up, which lets the test read the count or call Release meanwhile.
            std::unique_lock lock(m_heldMutex);
            ++m_heldRequests;
            m_heldChanged.notify_all();
            // The limit of 30 seconds keeps a test that never releases the picture from holding
            // the server thread forever.
            m_heldChanged.wait_for(lock, std::chrono::seconds(30), [this] { return m_released; });
            res.set_content("held picture", "image/png");
        });
        // The port is bound here, before the thread starts, so Url() is right as soon as the
        // constructor returns. The system picks a free one, so runs side by side do not collide.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~HttpBucket() {
        // Has to come before the stop: a handler still holding its picture would keep the join
        // below waiting until its own time limit.
        Release();
        m_server.stop();
        m_thread.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }

    /// Waits until the held picture has been asked for; false after a long wait.
    bool WaitForHeldRequest() {
        std::unique_lock lock(m_heldMutex);
        // The predicate is tested before the first wait, so a request that came in earlier is not
        // missed.
        return m_heldChanged.wait_for(lock, std::chrono::seconds(30), [this] { return m_heldRequests > 0; });
    }
    void Release() {
        const std::lock_guard lock(m_heldMutex);
        // Never set back, so a held picture asked for after this is answered at once.
        m_released = true;
        m_heldChanged.notify_all();
    }
    int HeldRequests() {
        const std::lock_guard lock(m_heldMutex);
        return m_heldRequests;
    }

private:
    std::mutex m_heldMutex;
    // Serves both signals, a request that arrived and the release. Each side therefore notifies
    // all waiters and waits with a condition of its own.
    std::condition_variable m_heldChanged;
    int m_heldRequests = 0;
    bool m_released = false;
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
};

TEST_F(CloudStorageTest, HttpBucketDownloadsAndMapsErrors) {
    const HttpBucket server;
    EmbeddedCloudStorage storage(server.Url(), cache().string());
    const DownloadResult ok = Run(storage, "Ad_Top/AdTop_Glowmaze.png", target("AdTop_Glowmaze.png"));
    EXPECT_EQ(ok.outcome, DownloadOutcome::Completed) << ok.message;
    EXPECT_EQ(ReadAll(target("AdTop_Glowmaze.png")), "served picture");

    // The server has no handler for this name, so the kind comes from a 404; the next one comes
    // from the 403 its handler sets.
    EXPECT_EQ(Run(storage, "Ad_Top/AdTop_Pebblestack.png", target("AdTop_Pebblestack.png")).kind,
              StorageErrorKind::ObjectNotFound);
    EXPECT_EQ(Run(storage, "Ad_Top/AdTop_Tilewright.png", target("AdTop_Tilewright.png")).kind,
              StorageErrorKind::NotAuthorized);
    EXPECT_EQ(Names(cache()), std::vector<std::string>{"AdTop_Glowmaze.png"});
}

TEST_F(CloudStorageTest, DroppedConnectionKeepsTheGoodFileAndLeavesNoTemp) {
    const HttpBucket server;
    dir.Write("Ads/AdTop_Driftnest.png", "good old file");
    EmbeddedCloudStorage storage(server.Url(), cache().string());
    const DownloadResult r = Run(storage, "Ad_Top/AdTop_Driftnest.png", target("AdTop_Driftnest.png"));
    EXPECT_EQ(r.outcome, DownloadOutcome::Faulted);
    // A connection lost halfway brings no status that names the cause, so it is reported as
    // Unknown rather than as a missing object.
    EXPECT_EQ(r.kind, StorageErrorKind::Unknown) << r.message;
    EXPECT_EQ(ReadAll(target("AdTop_Driftnest.png")), "good old file");
    EXPECT_EQ(Names(cache()), std::vector<std::string>{"AdTop_Driftnest.png"});
}

// One object whose body goes wrong in the way the test asks, until it is asked to be good.
class BadBodyServer {
public:
    enum class Body { Endless, DeclaredTooLarge, CutWithoutLength, ShortOfItsLength, Good };

    // A single handler serves all the bodies and picks one at each request, so the same remote
    // path can go from bad to good between two downloads.
    BadBodyServer() {
        m_server.Get("/Ad_Top/AdTop_Bad.png", [this](const httplib::Request&, httplib::Response& res) {
            ++m_requests;
            const std::string block(16 * 1024, 'b');
            switch (m_body.load()) {
                case Body::Endless:
                    // The provider never says that it is done, so this body ends only when the
                    // client closes the connection and the write fails.
                    res.set_chunked_content_provider("image/png", [block](size_t, httplib::DataSink& sink) {
                        return sink.write(block.data(), block.size());
                    });
                    break;
                case Body::DeclaredTooLarge:
                    // 64 MB are announced against a cap of 256 KB in the test, so the length alone
                    // already tells that the body is too large.
                    res.set_content_provider(64 * 1024 * 1024, "image/png", [block](size_t, size_t, httplib::DataSink& sink) {
                        return sink.write(block.data(), block.size());
                    });
                    break;
                case Body::CutWithoutLength:
                    // No length and no chunks: the body ends where the connection closes.
                    res.set_content_provider("image/png", [](size_t offset, httplib::DataSink& sink) {
                        if (offset > 0) return false;
                        sink.write("half a pic", 10);
                        return true;
                    });
                    // To an HTTP client this looks like a complete answer, so only the content
                    // check of the download's rules can reject it.
                    break;
                case Body::ShortOfItsLength:
                    res.set_content_provider(4000, "image/png", [](size_t offset, size_t, httplib::DataSink& sink) {
                        if (offset > 0) return false;
                        sink.write("half a pic", 10);
                        return true;
                    });
                    break;
                case Body::Good: res.set_content("a whole picture END", "image/png"); break;
            }
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~BadBodyServer() {
        m_server.stop();
        m_thread.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }
    void Serve(Body body) { m_body = body; }
    int Requests() const { return m_requests; }

private:
    // Set by the test's thread and read by the server's, hence atomic; the same holds for the
    // request count.
    std::atomic<Body> m_body{Body::Good};
    std::atomic<int> m_requests{0};
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
};

TEST_F(CloudStorageTest, BodiesThatRunOverTheCapOrEndShortFailAndTheObjectLaterDownloads) {
    using Body = BadBodyServer::Body;
    BadBodyServer server;
    dir.Write("Ads/AdTop_Bad.png", "good old file");
    EmbeddedCloudStorage storage(server.Url(), cache().string());
    // 256 * 1024 is 262144, the number the expected messages spell out, so the cap and those texts
    // have to change together.
    const DownloadRules rules = WholeWithin(256 * 1024);
    const struct {
        Body body;
        const char* name;
        std::string message;
    } cases[] = {
        {Body::Endless, "endless", "larger than 262144 bytes"},
        {Body::DeclaredTooLarge, "declared too large", "larger than 262144 bytes"},
        {Body::CutWithoutLength, "cut without a length", "not whole"},
        {Body::ShortOfItsLength, "short of its length", ""},
    };
    for (const auto& c : cases) {
        server.Serve(c.body);
        const DownloadResult result = Run(storage, "Ad_Top/AdTop_Bad.png", target("AdTop_Bad.png"), rules);
        EXPECT_EQ(result.outcome, DownloadOutcome::Faulted) << c.name;
        EXPECT_NE(result.message.find(c.message), std::string::npos) << c.name << ": " << result.message;
        // The old file has to survive each bad body in turn, not just the first.
        EXPECT_EQ(ReadAll(target("AdTop_Bad.png")), "good old file") << c.name;
        EXPECT_EQ(Names(cache()), std::vector<std::string>{"AdTop_Bad.png"}) << c.name;
    }
    server.Serve(Body::Good);
    const DownloadResult good = Run(storage, "Ad_Top/AdTop_Bad.png", target("AdTop_Bad.png"), rules);
    EXPECT_EQ(good.outcome, DownloadOutcome::Completed) << good.message;
    EXPECT_EQ(ReadAll(target("AdTop_Bad.png")), "a whole picture END");
    // Four bad bodies and one good one make five requests, so a failed download is not asked for
    // again behind the caller's back.
    EXPECT_EQ(server.Requests(), 5);
}

TEST_F(CloudStorageTest, DestructionCancelsTheDownloadUnderWayAndAllThatWait) {
    HttpBucket server;
    Answers answers;
    {
        EmbeddedCloudStorage storage(server.Url(), cache().string());
        storage.Download("Ad_Top/AdTop_Held.png", target("AdTop_Held.png"), answers.For(0));
        // Without this wait the storage could be destroyed before the first download reached the
        // server, and the test would cover only downloads that were still waiting.
        ASSERT_TRUE(server.WaitForHeldRequest());
        // These would succeed if they were started, so a Cancelled result for each shows that they
        // never got their turn behind the held one.
        for (int i = 1; i <= 5; ++i) storage.Download("Ad_Top/AdTop_Glowmaze.png", target("g.png"), answers.For(i));
    }
    // The picture has not been released at this point, so the destructor returned without its
    // answer, and the interrupted download was not tried a second time.
    EXPECT_EQ(server.HeldRequests(), 1);
    queue.Drain();
    ASSERT_EQ(answers.rows.size(), 6u);
    for (int i = 0; i <= 5; ++i) {
        EXPECT_EQ(answers.rows[static_cast<std::size_t>(i)].first, i);
        EXPECT_EQ(answers.rows[static_cast<std::size_t>(i)].second.kind, StorageErrorKind::Cancelled) << i;
    }
    EXPECT_TRUE(Names(cache()).empty());
}

TEST_F(CloudStorageTest, CompletionsAfterTheirEngineEndedGoNowhere) {
    HttpBucket server;
    Answers answers;
    {
        // Created after the fixture's queue and before the downloads, it stands for the engine
        // they belong to. The optional lets the test end it while they are under way.
        std::optional<engine::MainThreadQueue> ended(std::in_place);
        EmbeddedCloudStorage storage(server.Url(), cache().string());
        storage.Download("Ad_Top/AdTop_Held.png", target("AdTop_Held.png"), answers.For(0));
        storage.Download("Ad_Top/AdTop_Glowmaze.png", target("AdTop_Glowmaze.png"), answers.For(1));
        // Makes sure that the first download is really in progress when its queue goes away.
        ASSERT_TRUE(server.WaitForHeldRequest());
        ended.reset();  // the engine the downloads were started for ends while they run
        server.Release();
        // The storage outlives its engine and still finishes: its downloads just land in the cache.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // The downloads run one after the other, so the second file appearing means that the held
        // one has been dealt with as well.
        while (!fs::exists(target("AdTop_Glowmaze.png")) && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Read as soon as the name exists, so this also relies on the file appearing whole rather
        // than growing in place.
        EXPECT_EQ(ReadAll(target("AdTop_Glowmaze.png")), "served picture");
    }
    queue.Drain();  // the engine still running must not receive them either
    EXPECT_TRUE(answers.rows.empty());
}

#endif  // CRUMBALA_HAVE_HTTPLIB

TEST_F(CloudStorageTest, DependencyCheckAnswersOnTheMainLoop) {
    std::vector<DependencyStatus> answers;
    // The services object is a temporary that is gone by the end of the statement, so the answer
    // has to reach the queue without depending on it.
    EmbeddedCloudServices(bucket()).CheckDependencies([&](DependencyStatus s) { answers.push_back(s); });
    EmbeddedCloudServices("").CheckDependencies([&](DependencyStatus s) { answers.push_back(s); });
    EXPECT_TRUE(answers.empty());  // not before the main loop runs
    queue.Drain();
    EXPECT_EQ(answers, (std::vector<DependencyStatus>{DependencyStatus::Available, DependencyStatus::UnavailableOther}));
}

TEST(CloudBucketSettingTest, EmptyMeansTheShippedBucketAndAnOverrideWins) {
    const TempDir resources;
    const TempDir data;
    const std::string packaged =
        R"({"bucket": "", "private_key": "Q7mZ2xKc9RtB4wNe",
            "salts": ["fK3mP8qa", "Lz4vT9wbX", "r2Hn7CjY", "Bq6sW1dM", "tE5gU8kVz3N"]})";
    resources.Write("settings.json", packaged);
    ASSERT_TRUE(platform::Settings::Load(resources.Str(), data.Str()));
    // The shipped bucket is the folder "bucket" beside the packaged settings, given with a
    // trailing slash.
    EXPECT_EQ(platform::Settings::Get().bucket, resources.Str() + "/bucket/");
    // This file names the bucket alone, and the load still succeeds because the other settings
    // come from the packaged file.
    data.Write("settings.json", R"({"bucket": "https://cdn.crumbala.example/bucket/"})");
    // The settings are shared by the whole process and read from disk only here, so a changed file
    // counts only after another load.
    ASSERT_TRUE(platform::Settings::Load(resources.Str(), data.Str()));
    EXPECT_EQ(platform::Settings::Get().bucket, "https://cdn.crumbala.example/bucket/");
}

}  // namespace

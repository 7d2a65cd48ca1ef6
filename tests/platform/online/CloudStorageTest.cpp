/*
 * Checks downloads from a bucket, either a local folder or an HTTP server, into a cache folder.
 * The fixture keeps bucket and cache side by side in one temporary folder, and its Run starts a
 * download and drains the main-thread queue until the completion arrives, since callbacks run only
 * there. The tests then compare the outcome, the error kind and the files left in the cache: a
 * failed download must leave an older file untouched and nothing beside it. The last tests cover
 * the dependency check and the bucket setting.
 */
#include "platform/online/CloudStorage.h"

#include <gtest/gtest.h>
#if CRUMBALA_HAVE_HTTPLIB
#include <httplib.h>
#endif

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "engine/core/MainThreadQueue.h"
#include "platform/Settings.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using platform::online::DependencyStatus;
using platform::online::DownloadOutcome;
using platform::online::DownloadResult;
using platform::online::EmbeddedCloudServices;
using platform::online::EmbeddedCloudStorage;
using platform::online::StorageErrorKind;

namespace {

// Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty string.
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
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
}

class CloudStorageTest : public ::testing::Test {
protected:
    // The bucket gets a single picture. The cache folder is made empty, so whatever a test finds
    // there came from the test itself or from a download.
    void SetUp() override {
        fs::create_directories(cache());
        dir.Write("bucket/Ad_Top/AdTop_Glowmaze.png", "new picture");
    }
    std::string bucket() const { return (dir.Path() / "bucket").string(); }
    fs::path cache() const { return dir.Path() / "Ads"; }
    std::string target(const std::string& name) const { return (cache() / name).string(); }

    /// Drains the main loop until the completion arrives; the bound only stops a broken run.
    DownloadResult Run(platform::online::CloudStorage& storage, const std::string& remote, const std::string& local) {
        std::optional<DownloadResult> result;
        int calls = 0;
        storage.Download(remote, local, [&](const DownloadResult& r) {
            result = r;
            ++calls;
        });
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!result && std::chrono::steady_clock::now() < giveUp) {
            queue.Drain();
            std::this_thread::yield();
        }
        // Drains once more after the answer, so that a second completion already in the queue
        // would run and be counted.
        queue.Drain();
        EXPECT_EQ(calls, 1);
        // If no answer came, the result carries an error kind that none of the tests expects, so
        // it cannot pass for the real one.
        return result.value_or(DownloadResult{DownloadOutcome::Faulted, StorageErrorKind::RetryLimitExceeded, "no answer"});
    }

    engine::MainThreadQueue queue;
    TempDir dir;
};

TEST_F(CloudStorageTest, FolderBucketDownloadsAndMissingObjectKeepsOldFile) {
    EmbeddedCloudStorage storage(bucket(), cache().string());
    const DownloadResult ok = Run(storage, "Ad_Top/AdTop_Glowmaze.png", target("AdTop_Glowmaze.png"));
    EXPECT_EQ(ok.outcome, DownloadOutcome::Completed) << ok.message;
    EXPECT_EQ(ReadAll(target("AdTop_Glowmaze.png")), "new picture");

    // An older file lies where the download should go; the failure must neither empty nor remove
    // it.
    dir.Write("Ads/AdCenter_Glowmaze.jpg", "good old file");
    const DownloadResult missing = Run(storage, "Ad_Center/AdCenter_Glowmaze.jpg", target("AdCenter_Glowmaze.jpg"));
    EXPECT_EQ(missing.outcome, DownloadOutcome::Faulted);
    EXPECT_EQ(missing.kind, StorageErrorKind::ObjectNotFound);
    EXPECT_EQ(ReadAll(target("AdCenter_Glowmaze.jpg")), "good old file");
    EXPECT_EQ(Names(cache()), (std::vector<std::string>{"AdCenter_Glowmaze.jpg", "AdTop_Glowmaze.png"}));

    // A bucket folder that does not exist is told apart from an object missing in an existing
    // bucket.
    EmbeddedCloudStorage noBucket((dir.Path() / "nowhere").string(), cache().string());
    EXPECT_EQ(Run(noBucket, "Ad_Top/AdTop_Glowmaze.png", target("x.png")).kind, StorageErrorKind::BucketNotFound);
}

TEST_F(CloudStorageTest, PathsThatLeaveTheBucketOrTheCacheAreRefused) {
    // The file really exists next to the bucket, so a path that slipped through would complete and
    // not merely fail as not found.
    const std::string secret = dir.Write("secret.png", "not for download");
    fs::create_symlink(secret, dir.Path() / "bucket" / "Ad_Top" / "link.png");
    EmbeddedCloudStorage storage(bucket(), cache().string());
    // The first five rows have a bad remote path: climbing out, absolute, through a symbolic link,
    // or empty. The last three ask for a picture that exists but name a bad target: outside the
    // cache in two ways, or the cache folder itself.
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
    for (const auto& c : cases) {
        const DownloadResult r = Run(storage, c.remote, c.local);
        EXPECT_EQ(r.outcome, DownloadOutcome::Faulted) << c.remote << " -> " << c.local;
        EXPECT_EQ(r.kind, StorageErrorKind::NotAuthorized) << c.remote << " -> " << c.local;
    }
    // No refused download may leave anything in the cache, not even a temporary file.
    EXPECT_TRUE(Names(cache()).empty());
    EXPECT_FALSE(fs::exists(dir.Path() / "escaped.png"));
    // A harmless "." inside the path is normalised, not refused.
    EXPECT_EQ(Run(storage, "Ad_Top/./AdTop_Glowmaze.png", target("b.png")).outcome, DownloadOutcome::Completed);
}

#if CRUMBALA_HAVE_HTTPLIB
// A real HTTP server on the loopback address, with one good picture, one refusal and one broken
// transfer. Paths without a handler are answered with 404, which the tests use for a missing
// object.
class HttpBucket {
public:
    HttpBucket() {
        m_server.Get("/Ad_Top/AdTop_Glowmaze.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("served picture", "image/png");
        });
        m_server.Get("/Ad_Top/AdTop_Tilewright.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("no", "text/plain");
            // The body sent with the 403 must not end up in the cache as if it were the picture.
            res.status = 403;
        });
        // Promises 4000 bytes, sends half, then drops the connection.
        m_server.Get("/Ad_Top/AdTop_Driftnest.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(4000, "image/png", [](size_t offset, size_t, httplib::DataSink& sink) {
                // The first call comes with offset 0 and sends 2000 bytes. The next has offset
                // 2000, and returning false there ends the response short of the 4000 announced.
                if (offset > 0) return false;
                const std::string half(2000, 'x');
                sink.write(half.data(), half.size());
                return true;
            });
        });
        // Binding happens before the thread starts, so the port is known and Url is complete when
        // the constructor returns. Port 0 is never handed out, and several servers can run side by
        // side.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        // listen_after_bind blocks until the server is stopped, so it needs a thread of its own.
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~HttpBucket() {
        // The stop must come first: it makes listen_after_bind return, and the join would
        // otherwise wait without end. The join itself is needed because destroying a running
        // std::thread ends the program.
        m_server.stop();
        m_thread.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }

private:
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

    EXPECT_EQ(Run(storage, "Ad_Top/AdTop_Pebblestack.png", target("AdTop_Pebblestack.png")).kind,
              StorageErrorKind::ObjectNotFound);
    EXPECT_EQ(Run(storage, "Ad_Top/AdTop_Tilewright.png", target("AdTop_Tilewright.png")).kind,
              StorageErrorKind::NotAuthorized);
    // Neither the 404 nor the 403 left a file, so only the first download is in the cache.
    EXPECT_EQ(Names(cache()), std::vector<std::string>{"AdTop_Glowmaze.png"});
}

// A body that stops early counts as a failure although the response began as a success: with 2000
// of 4000 bytes received, the old file has to stay.
TEST_F(CloudStorageTest, DroppedConnectionKeepsTheGoodFileAndLeavesNoTemp) {
    const HttpBucket server;
    dir.Write("Ads/AdTop_Driftnest.png", "good old file");
    EmbeddedCloudStorage storage(server.Url(), cache().string());
    const DownloadResult r = Run(storage, "Ad_Top/AdTop_Driftnest.png", target("AdTop_Driftnest.png"));
    EXPECT_EQ(r.outcome, DownloadOutcome::Faulted);
    // A dropped connection fits none of the specific kinds, unlike the 403 and 404 above.
    EXPECT_EQ(r.kind, StorageErrorKind::Unknown) << r.message;
    EXPECT_EQ(ReadAll(target("AdTop_Driftnest.png")), "good old file");
    EXPECT_EQ(Names(cache()), std::vector<std::string>{"AdTop_Driftnest.png"});
}

#endif  // CRUMBALA_HAVE_HTTPLIB

TEST_F(CloudStorageTest, DependencyCheckAnswersOnTheMainLoop) {
    std::vector<DependencyStatus> answers;
    // Both service objects are temporaries, gone at the end of their statements, yet their answers
    // must still arrive when the queue drains.
    EmbeddedCloudServices(bucket()).CheckDependencies([&](DependencyStatus s) { answers.push_back(s); });
    EmbeddedCloudServices("").CheckDependencies([&](DependencyStatus s) { answers.push_back(s); });
    EXPECT_TRUE(answers.empty());  // not before the main loop runs
    queue.Drain();
    // The answers come in the order of the calls: the existing bucket folder is available, the
    // empty bucket name is not.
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
    // The data folder has no settings.json yet, so the packaged empty value is resolved to the
    // bucket folder inside the resources.
    EXPECT_EQ(platform::Settings::Get().bucket, resources.Str() + "/bucket/");
    data.Write("settings.json", R"({"bucket": "https://cdn.crumbala.example/bucket/"})");
    // Loading again replaces the earlier values, and the override is kept exactly as written,
    // without the resources folder in front.
    ASSERT_TRUE(platform::Settings::Load(resources.Str(), data.Str()));
    EXPECT_EQ(platform::Settings::Get().bucket, "https://cdn.crumbala.example/bucket/");
}

}  // namespace

// The cloud set-up and the promotion pictures' downloads: the queue before the set-up, the two
// bucket folders, the failures and their texts, from a real bucket folder and a loopback server.
#include "services/FireBaseManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "services/CloudTestApp.h"

namespace fs = std::filesystem;
using engine::LogCapture;
using platform::online::DownloadOutcome;
using platform::online::DownloadResult;
using platform::online::StorageErrorKind;

namespace {

// Binary mode keeps the bytes as they are, so comparing two results compares the files exactly. A
// file that cannot be opened reads as an empty text.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The directory gives its entries in no fixed order, so they are sorted for comparison. With the
// error code, a folder that cannot be opened gives an empty list instead of an exception.
std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class FireBaseManagerTest : public ::testing::Test {
protected:
    // Fills a bucket folder with one top and one centre picture but leaves the cloud alone: each
    // test picks its bucket with UseBucket() and then calls SetUpCloud(), so it can also act
    // before the set-up.
    FireBaseManagerTest() {
        cloud_test::WritePicture(bucket.Str() + "/Ad_Top/AdTop_Tilewright.png", {0.9f, 0.5f, 0.1f, 1});
        cloud_test::WritePicture(bucket.Str() + "/Ad_Center/AdCenter_Glowmaze.jpg", {0.1f, 0.8f, 0.7f, 1}, 54, 54);
    }
    bool Downloaded(const std::string& file) {
        // Waits for the file's name to appear in the cache. It says nothing of the contents, which
        // tests compare through ReadAll().
        return app.RunUntil([&] { return fs::exists(app.CachePath(file)); });
    }

    // Declared before the app and so destroyed after it: the bucket folder is still there while
    // the app shuts down.
    TempDir bucket;
    cloud_test::App app;
};

TEST_F(FireBaseManagerTest, DownloadsAskedForBeforeTheSetUpWaitOnceEachAndStartAfterIt) {
    app.UseBucket(bucket.Str());
    LogCapture log;
    // False means the download was not started now. The name and number are put in m_mapDownload
    // for the set-up to work through.
    EXPECT_FALSE(app.Cloud().DownloadAdsImage("AdTop_Tilewright.png", 2));
    // The map is keyed by file name, so asking again adds no second entry and, as the count below
    // shows, no second log line.
    EXPECT_FALSE(app.Cloud().DownloadAdsImage("AdTop_Tilewright.png", 2));
    EXPECT_FALSE(app.Cloud().DownloadAdsImage("AdCenter_Glowmaze.jpg", 0));
    EXPECT_EQ(log.Count("> Add Ads image to download List: AdTop_Tilewright.png"), 1);
    EXPECT_EQ(app.Cloud().m_mapDownload, (std::map<std::string, int>{{"AdCenter_Glowmaze.jpg", 0}, {"AdTop_Tilewright.png", 2}}));
    app.harness.RunFrames(3);
    EXPECT_FALSE(fs::exists(app.CachePath("AdTop_Tilewright.png")));  // nothing moves before the set-up

    app.SetUpCloud();
    EXPECT_TRUE(app.Cloud().m_bInitialized);
    EXPECT_TRUE(app.Cloud().m_mapDownload.empty());
    // The downloads may finish in either order, so the wait is for both lines and not for the last
    // one asked for.
    ASSERT_TRUE(app.RunUntil([&] {
        return log.Contains("> Ads downloaded : AdCenter_Glowmaze.jpg, 0") &&
               log.Contains("> Ads downloaded : AdTop_Tilewright.png, 2");
    }));
    EXPECT_EQ(ReadAll(app.CachePath("AdTop_Tilewright.png")), ReadAll(bucket.Str() + "/Ad_Top/AdTop_Tilewright.png"));
    EXPECT_TRUE(fs::exists(app.CachePath("AdCenter_Glowmaze.jpg")));
    // The bucket folder follows from the name's beginning: AdTop_ is fetched from Ad_Top and
    // AdCenter_ from Ad_Center, while both land side by side in the cache folder.
    EXPECT_TRUE(log.Contains("> Start download Ads image [Ad_Top/AdTop_Tilewright.png] : " +
                             app.CachePath("AdTop_Tilewright.png")));
    // A top picture's arrival is told to the app manager, which loads it; a centre one is not.
    EXPECT_TRUE(app.RunUntil([&] { return app.TopState(2, CommonManager::eAdsState::LoadedMemory); }));
    // The centre picture was asked for with number 0, so an entry under 0 would mean its arrival
    // had been passed on as a top picture's.
    EXPECT_EQ(app.Common().m_mapTopAdState.count(0), 0u);

    // Once set up, a download starts at once.
    EXPECT_TRUE(app.Cloud().DownloadAdsImage("AdCenter_Glowmaze.jpg", 0));
}

TEST_F(FireBaseManagerTest, AnUnavailableCloudKeepsTheQueueForALaterSetUp) {
    app.UseBucket("");
    LogCapture log;
    app.Cloud().DownloadAdsImage("AdTop_Tilewright.png", 2);
    app.SetUpCloud();
    EXPECT_TRUE(log.Contains("# Could not resolve all Firebase dependencies: UnavailableOther"));
    EXPECT_FALSE(app.Cloud().m_bInitialized);
    // A failed set-up must not empty the queue, or the picture would have to be asked for again.
    // The rest of the test relies on this entry surviving.
    EXPECT_EQ(app.Cloud().m_mapDownload.size(), 1u);
    EXPECT_TRUE(app.Analytics("user_id").empty());

    app.UseBucket(bucket.Str());
    // The set-up may be run again after a failure. Nothing asks for the picture a second time, so
    // its arrival shows that the kept queue was used.
    app.SetUpCloud();
    EXPECT_TRUE(app.Cloud().m_bInitialized);
    EXPECT_TRUE(Downloaded("AdTop_Tilewright.png"));
}

TEST_F(FireBaseManagerTest, EveryStorageErrorKindHasItsText) {
    const struct {
        StorageErrorKind kind;
        const char* text;
    } cases[] = {
        {StorageErrorKind::ObjectNotFound, "Object Not Found"}, {StorageErrorKind::BucketNotFound, "Bucket Not Found"},
        {StorageErrorKind::ProjectNotFound, "Project Not Found"}, {StorageErrorKind::QuotaExceeded, "Quota Exceeded"},
        {StorageErrorKind::NotAuthenticated, "Not Authenticated"}, {StorageErrorKind::NotAuthorized, "Not Authorized"},
        {StorageErrorKind::RetryLimitExceeded, "Retry Exceeded"}, {StorageErrorKind::InvalidChecksum, "Invalid Checksum"},
        {StorageErrorKind::Cancelled, "Canceled"}, {StorageErrorKind::Unknown, "Error Unknown"},
        {StorageErrorKind::None, ""},
    };
    for (const auto& c : cases) {
        // The text depends on the kind alone: the message "x" appears in none of the answers. A
        // failure of kind None gives an empty text.
        EXPECT_EQ(FireBaseManager::FirebaseStorageException({DownloadOutcome::Faulted, c.kind, "x"}), c.text) << c.text;
    }
}

TEST_F(FireBaseManagerTest, AMissingObjectIsLoggedAndNamesOutsideThePromotionTableAreRefused) {
    app.UseBucket(bucket.Str());
    app.SetUpCloud();
    LogCapture log;
    // True means that the download was started, not that it will succeed. The name is in the
    // promotion table but the bucket has no such object, so the failure arrives later as a log
    // line.
    EXPECT_TRUE(app.Cloud().DownloadAdsImage("AdTop_Driftnest.png", 4));
    EXPECT_TRUE(app.RunUntil([&] { return log.Contains("> Ads download Failed[AdTop_Driftnest.png] : Object Not Found"); }));
    // Four ways to miss the table: a path leading out of the folder, an unknown name, a top
    // picture with the wrong ending, and no name. Each is answered at once with false and one
    // refusal line, and no download starts.
    for (const char* name : {"../AdTop_Driftnest.png", "AdTop_Elsewhere.png", "AdTop_Driftnest.jpg", ""}) {
        EXPECT_FALSE(app.Cloud().DownloadAdsImage(name, 4)) << name;
    }
    app.harness.RunFrames(2);
    EXPECT_EQ(Names(app.CachePath("")), std::vector<std::string>{});
    EXPECT_EQ(log.Count("# Ads download refused, not a promotion picture"), 4);
}

TEST_F(FireBaseManagerTest, ALoopbackBucketServesThePictureAndADroppedConnectionKeepsTheGoodFile) {
    // The second argument names the object whose connection the server drops; the other pictures
    // are served whole.
    const cloud_test::LoopbackBucket server(bucket.Str(), "Ad_Top/AdTop_Driftnest.png");
    app.UseBucket(server.Url());
    app.SetUpCloud();
    LogCapture log;
    ASSERT_TRUE(app.Cloud().DownloadAdsImage("AdTop_Tilewright.png", 2));
    ASSERT_TRUE(Downloaded("AdTop_Tilewright.png"));
    EXPECT_EQ(ReadAll(app.CachePath("AdTop_Tilewright.png")), ReadAll(bucket.Str() + "/Ad_Top/AdTop_Tilewright.png"));

    const std::string good = "an earlier good picture";
    // Put in place before the download, which has to go ahead although a file of that name is
    // already cached.
    std::ofstream(app.CachePath("AdTop_Driftnest.png"), std::ios::binary) << good;
    ASSERT_TRUE(app.Cloud().DownloadAdsImage("AdTop_Driftnest.png", 4));
    EXPECT_TRUE(app.RunUntil([&] { return log.Contains("> Ads download Failed[AdTop_Driftnest.png] : Error Unknown"); }));
    // Holds only if the incoming bytes are kept away from the final name until the transfer has
    // succeeded; writing straight into the cached file would have destroyed it.
    EXPECT_EQ(ReadAll(app.CachePath("AdTop_Driftnest.png")), good);
    // The exact listing also rules out a leftover partial file under some other name.
    EXPECT_EQ(Names(app.CachePath("")), (std::vector<std::string>{"AdTop_Driftnest.png", "AdTop_Tilewright.png"}));
    EXPECT_FALSE(log.Contains("> Ads downloaded : AdTop_Driftnest.png"));
}

// Serves one picture the way the test asks: whole, without end, cut where no length was given, or
// short of the length it gave.
class PictureServer {
public:
    enum class Framing { Whole, Endless, CutWithoutLength, ShortOfItsLength };

    PictureServer() {
        // The handler runs on the server's threads while the test changes what is served, so the
        // mutex guards both fields.
        m_server.Get("/Ad_Top/AdTop_Glowmaze.png", [this](const httplib::Request&, httplib::Response& res) {
            const std::lock_guard lock(m_mutex);
            // The content providers below are called after this handler has returned and the lock
            // is released, so they capture this copy and not m_body.
            const std::string body = m_body;
            switch (m_framing) {
                case Framing::Whole: res.set_content(body, "image/png"); break;
                case Framing::Endless:
                    // The provider never marks the sink as done, so the body repeats until a write
                    // fails, which happens once the client gives up.
                    res.set_chunked_content_provider("image/png", [body](size_t, httplib::DataSink& sink) {
                        return sink.write(body.data(), body.size());
                    });
                    break;
                case Framing::CutWithoutLength:
                    // Without a stated length the client cannot tell from the transfer that half
                    // is missing. The first call sends that half; the next has an offset above 0
                    // and returns false, which ends the response.
                    res.set_content_provider("image/png", [body](size_t offset, httplib::DataSink& sink) {
                        if (offset > 0) return false;
                        return sink.write(body.data(), body.size() / 2);
                    });
                    break;
                case Framing::ShortOfItsLength:
                    // Here the full length is announced but half is sent, so a body of 1000 bytes
                    // stops at 500 and the client can see that it came up short. Returning true
                    // the first time makes the server ask again, and that second call breaks off.
                    res.set_content_provider(body.size(), "image/png", [body](size_t offset, size_t, httplib::DataSink& sink) {
                        if (offset > 0) return false;
                        sink.write(body.data(), body.size() / 2);
                        return true;
                    });
                    break;
            }
        });
        // The port is bound before the thread starts, so Url() is valid as soon as the constructor
        // returns. Listening blocks, hence the thread of its own.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~PictureServer() {
        // stop() must come before join(), as the listening call does not return by itself. Without
        // the join, destroying the running thread object would end the program.
        m_server.stop();
        m_thread.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }
    void Serve(std::string body, Framing framing) {
        // Takes effect from the next request on; a response already being sent keeps its own copy
        // of the old body.
        const std::lock_guard lock(m_mutex);
        m_body = std::move(body);
        m_framing = framing;
    }

private:
    std::mutex m_mutex;
    std::string m_body;
    Framing m_framing = Framing::Whole;
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
};

// Each bad picture download is one failure line and leaves nothing in the cache (nor, while it
// runs, more than the picture cap); the good picture served afterwards is downloaded.
TEST_F(FireBaseManagerTest, BadPictureDownloadsFailWithOneLineAndTheGoodOneLaterArrives) {
    using Framing = PictureServer::Framing;
    cloud_test::WritePicture(bucket.Str() + "/good.png", {0.2f, 0.9f, 0.8f, 1}, 680, 170);
    // The source of two damaged bodies. One changes just the size fields. The other keeps the
    // first 33 bytes, the 8 of the signature and 25 of the header chunk, and the last 12, the end
    // chunk.
    const std::string good = ReadAll(bucket.Str() + "/good.png");
    std::string huge = good;
    // A PNG stores width and height as four bytes each from offset 16, high byte first; 0x4e20 is
    // 20000. The explicit length 8 is needed because the text holds zero bytes and would otherwise
    // end at the first.
    huge.replace(16, 8, std::string("\x00\x00\x4e\x20\x00\x00\x4e\x20", 8));  // 20000 x 20000
    // A whole PNG frame (signature, header, end) around pixel data that is not there.
    const std::string undecodable = good.substr(0, 33) + good.substr(good.size() - 12);
    PictureServer server;
    app.UseBucket(server.Url());
    app.SetUpCloud();
    const std::size_t cap = engine::PictureLimits{}.maxBytes;
    // The expected text tells where a download failed: "Error Unknown" when the transfer broke off
    // or went over the cap, "Invalid Checksum" when it seemed to end properly but the bytes were
    // not an acceptable picture.
    const struct {
        const char* name;
        std::string body;
        Framing framing;
        const char* text;
    } cases[] = {
        {"endless", std::string(64 * 1024, 'x'), Framing::Endless, "Error Unknown"},
        {"cut without a length", good, Framing::CutWithoutLength, "Invalid Checksum"},
        {"short of its length", good, Framing::ShortOfItsLength, "Error Unknown"},
        {"undecodable", undecodable, Framing::Whole, "Invalid Checksum"},
        {"20000 x 20000", huge, Framing::Whole, "Invalid Checksum"},
        {"over the cap", std::string(cap + 1, 'x'), Framing::Whole, "Error Unknown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.Serve(c.body, c.framing);
        // A new capture for each case, so that the single failure line counted below belongs to
        // this download.
        LogCapture log;
        ASSERT_TRUE(app.Cloud().DownloadAdsImage("AdTop_Glowmaze.png", 3));
        // Sampled every time the wait checks its condition, so it sees a partial file growing as
        // well as a finished one. This is how the endless body is shown to be stopped at the cap.
        std::uintmax_t largest = 0;
        ASSERT_TRUE(app.RunUntil([&] {
            std::error_code ec;
            for (const auto& entry : fs::directory_iterator(app.CachePath(""), ec)) {
                // A file the worker removes between the listing and the size answers with an error.
                const std::uintmax_t size = entry.file_size(ec);
                if (!ec) largest = std::max(largest, size);
            }
            return log.Contains("> Ads download Failed[AdTop_Glowmaze.png]");
        }));
        // The wait ends at the first failure line; the count makes sure that one bad download does
        // not report itself twice.
        EXPECT_EQ(log.Count("> Ads download Failed[AdTop_Glowmaze.png] : "), 1);
        EXPECT_TRUE(log.Contains(std::string("> Ads download Failed[AdTop_Glowmaze.png] : ") + c.text));
        EXPECT_FALSE(log.Contains("> Ads downloaded"));
        EXPECT_LE(largest, cap);
        EXPECT_EQ(Names(app.CachePath("")), std::vector<std::string>{});
    }
    // The same name that has just failed six times is asked for again, so an earlier failure must
    // neither block it nor leave anything behind that spoils the good file.
    server.Serve(good, Framing::Whole);
    LogCapture log;
    ASSERT_TRUE(app.Cloud().DownloadAdsImage("AdTop_Glowmaze.png", 3));
    ASSERT_TRUE(app.RunUntil([&] { return log.Contains("> Ads downloaded : AdTop_Glowmaze.png, 3"); }));
    EXPECT_EQ(ReadAll(app.CachePath("AdTop_Glowmaze.png")), good);
}

}  // namespace

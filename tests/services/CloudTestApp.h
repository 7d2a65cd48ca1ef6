#pragma once
// The app in the lobby with its online side under the test's hand: a bucket (a temporary folder or
// a loopback HTTP server), remote settings read from a file the test writes, and the lines of the
// run's analytics file. Everything the game does goes through its own start-up and managers.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "services/CommonManager.h"
#include "base/Global.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Texture.h"
#include "platform/online/CloudStorage.h"
#include "platform/online/RemoteSettingsEmbedded.h"
#include "scenes/Scenes.h"
#include "services/FireBaseManager.h"
#include "support/Harness.h"
#include "support/PendingSignIn.h"
#include "support/TempDir.h"

namespace cloud_test {

/// A real picture file of one colour (PNG bytes whatever the name ends in: the loader reads them).
inline void WritePicture(const std::string& path, engine::Color color, int width = 68, int height = 17) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    const auto picture = engine::Texture::Solid(width, height, color);
    ASSERT_EQ(IMG_SavePNG(picture->Surface(), path.c_str()), 0) << path;
}

/// Runs frames until the predicate holds (downloads and picture decodes finish on workers); the
/// bound only stops a broken run, it is no budget.
inline bool RunUntil(Harness& harness, const std::function<bool()>& predicate) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!predicate()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        harness.RunFrame();
        std::this_thread::yield();
    }
    return true;
}

/// Serves a bucket folder over HTTP on loopback; one object promises more than it sends and then
/// drops the connection.
class LoopbackBucket {
public:
    LoopbackBucket(const std::string& folder, std::string droppedObject) : m_dropped(std::move(droppedObject)) {
        m_server.set_mount_point("/", folder);
        m_server.Get("/" + m_dropped, [](const httplib::Request&, httplib::Response& res) {
            res.set_content_provider(8000, "image/png", [](size_t offset, size_t, httplib::DataSink& sink) {
                if (offset > 0) return false;  // half sent: the connection goes
                const std::string half(4000, 'x');
                sink.write(half.data(), half.size());
                return true;
            });
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~LoopbackBucket() {
        m_server.stop();
        m_thread.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }

private:
    httplib::Server m_server;
    std::string m_dropped;
    int m_port = 0;
    std::thread m_thread;
};

class App {
public:
    explicit App(HarnessOptions options = {}) : harness(std::move(options)) {
        // Sign-in stays unanswered, so the cloud set-up waits for SetUpCloud.
        pending.Install();
        if (!harness.Load(kStartScene)) return;
        harness.RunFrame();
        EXPECT_EQ(engine::SceneManager::ActiveSceneName(), "Lobby");
    }

    CommonManager& Common() { return *CommonManager::instance(); }
    FireBaseManager& Cloud() { return *FireBaseManager::instance(); }
    std::string CachePath(const std::string& file) { return Global::instance()->PATH_ADS + file; }

    /// Downloads come from this bucket (a folder or a URL) from now on.
    void UseBucket(const std::string& bucket) {
        m_storage.reset();
        m_services = std::make_unique<platform::online::EmbeddedCloudServices>(bucket);
        m_storage = std::make_unique<platform::online::EmbeddedCloudStorage>(bucket, Global::instance()->PATH_ADS);
        FireBaseManager::SetServices(m_services.get(), m_storage.get());
    }
    /// The cloud set-up as sign-in starts it, run until its check has answered.
    void SetUpCloud(bool signedIn = false) {
        Cloud().InitSetup(signedIn);
        harness.RunFrame();
    }

    /// Remote settings come from `source` (a file or URL) from now on.
    void UseRemote(const std::string& source) {
        m_remote = std::make_unique<platform::RemoteSettingsEmbedded>(source, engine::MainThreadQueue::CurrentPoster());
        CommonManager::SetRemoteSettings(m_remote.get());
        Common().InitRemoteSettings();
    }
    /// Publishes these values (a JSON object's members) and runs until the app has taken them.
    /// A counter goes with them so that every publication is a change the app hears of.
    void Publish(const std::string& members) {
        if (!m_remote) UseRemote(m_remoteFile.Str() + "/remote_settings.json");
        const std::string rev = "\"Rev\": " + std::to_string(++m_rev);
        m_remoteFile.Write("remote_settings.json", "{" + rev + (members.empty() ? "" : ", " + members) + "}");
        Fetch();
    }
    /// One check of the remote source, run until its answer is applied on the main loop.
    void Fetch() {
        m_now += 1000;
        m_remote->Update(m_now);
        EXPECT_TRUE(RunUntil([&] { return !m_remote->Busy(); }));
    }

    bool RunUntil(const std::function<bool()>& predicate) { return cloud_test::RunUntil(harness, predicate); }
    bool TopState(int row, CommonManager::eAdsState state) {
        const auto found = Common().m_mapTopAdState.find(row);
        return found != Common().m_mapTopAdState.end() && found->second == state;
    }
    bool TopShown() { return Common().textureAdTop->GetObject()->activeSelf(); }
    bool UpdateShown() { return Common().objUpdateBtn->activeSelf(); }

    /// The analytics file's lines of one kind ("event", "user_id", ...), parameters in order.
    std::vector<nlohmann::ordered_json> Analytics(const std::string& kind = "event") {
        std::ifstream in(harness.GetBoot().Analytics().Path());
        std::vector<nlohmann::ordered_json> lines;
        for (std::string line; std::getline(in, line);) {
            auto record = nlohmann::ordered_json::parse(line);
            if (record["kind"] == kind) lines.push_back(std::move(record));
        }
        return lines;
    }
    std::string AnalyticsText() {
        std::ifstream in(harness.GetBoot().Analytics().Path());
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    PendingSignIn pending;
    Harness harness;

private:
    TempDir m_remoteFile;
    std::unique_ptr<platform::RemoteSettingsEmbedded> m_remote;
    std::unique_ptr<platform::online::EmbeddedCloudServices> m_services;
    std::unique_ptr<platform::online::EmbeddedCloudStorage> m_storage;
    double m_now = 0;
    int m_rev = 0;
};

}  // namespace cloud_test

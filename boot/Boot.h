#pragma once
// The start-up every run goes through, the program's and the test harness's alike: resources,
// data folder and log, settings, language, seed, the engine with physics and drawing, the scenes,
// the script player, then the first scene. What a test sees is what the program does.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "boot/RunScript.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UISystem.h"
#include "platform/online/AnalyticsEmbedded.h"
#include "platform/online/CloudStorage.h"
#include "platform/online/HouseAds.h"
#include "platform/online/RemoteSettingsEmbedded.h"
#include "platform/online/LocalGameServices.h"
#include "base/ui/HouseAdOverlay.h"

struct BootOptions {
    /// Empty: $CRUMBALA_RESOURCES, else "resources" beside the program, else ./resources.
    std::string resourceRoot;
    std::string executablePath;
    /// Where settings.json is read; empty: the resource root.
    std::string settingsRoot;
    /// Empty: the user's data folder.
    std::string dataFolder;
    /// crumbala.log in the data folder (the previous run's kept as crumbala.log.1).
    bool logFile = true;
    /// A two-letter code or an English language name; empty: the process locale's.
    std::string language;
    /// None: the process locale's.
    std::optional<std::string> country;
    /// None: one is chosen; either way it is logged and reported.
    std::optional<std::uint32_t> seed;
    /// Fixed length of every frame in seconds; 0 measures real time.
    double frameLength = 0;
    int screenWidth = 360;
    int screenHeight = 640;
    /// Null: a NullBackend of the screen's size.
    std::unique_ptr<engine::RenderBackend> backend;
    /// Played from the first frame by a "RunScript" object that survives scene loads.
    std::vector<ScriptCommand> script;
    /// Links are only remembered, never opened (tests).
    bool recordLinks = false;
};

class Boot {
public:
    /// What Start and EnterScene would refuse, found before anything is written: no resource
    /// folder, a data folder that cannot be made or written, a stage the packaged table does not
    /// hold. Reads only; `error` is one line naming what is wrong. Sets the resource root.
    static bool Check(const BootOptions& options, std::optional<int> stage, std::string& error);
    /// Why a file cannot be written at `path` (its folder missing or not writable, a folder in its
    /// place), found without writing; empty when it can.
    static std::string OutputFileProblem(const std::string& path);
    /// Everything up to the first scene; null with `error` (one line) when the run cannot start.
    static std::unique_ptr<Boot> Start(BootOptions options, std::string& error);
    ~Boot();
    Boot(const Boot&) = delete;
    Boot& operator=(const Boot&) = delete;

    /// Enters a scene as the run's first. With a stage (Game and Quest only) the app is set up first,
    /// as the lobby would have left it; a stage the table does not hold is refused with `error`.
    bool EnterScene(const std::string& scene, std::optional<int> stage, std::string& error);

    engine::Engine& Engine() { return *m_engine; }
    engine::RenderSystem& Render() { return *m_render; }
    engine::AudioSystem& Audio() { return *m_audio; }
    engine::ui::UISystem& UI() { return *m_ui; }
    std::uint32_t Seed() const { return m_seed; }
    /// The house ad networks and what draws them.
    platform::online::HouseAds& Ads() { return *m_ads; }
    HouseAdOverlay& AdOverlay() { return m_adOverlay; }
    /// The analytics file, the remote settings and the cloud bucket of the run.
    platform::AnalyticsEmbedded& Analytics() { return *m_analytics; }
    platform::RemoteSettingsEmbedded& RemoteSettings() { return *m_remoteSettings; }
    /// The game services: sign-in and the leaderboards in the data folder.
    platform::online::LocalGameServices& GameServices() { return *m_gameServices; }

    /// Stage numbers as ranges: "levels 1-40, weekly 200-206".
    static std::string StageRanges(std::vector<int> levels);
    /// Whether a stage number can be passed to EnterScene.
    static bool IsPlayScene(const std::string& scene) { return scene == "Game" || scene == "Quest"; }

private:
    Boot() = default;
    bool StartPlatform(const BootOptions& options, std::string& error);
    void StartEngine(BootOptions& options);
    static void ConnectLayers();
    void StartOnlineServices();

    std::uint32_t m_seed = 0;
    bool m_ownsLogFile = false;
    std::unique_ptr<engine::AudioSystem> m_audio;
    std::unique_ptr<engine::Engine> m_engine;
    std::unique_ptr<engine::RenderSystem> m_render;
    std::unique_ptr<engine::ui::UISystem> m_ui;
    HouseAdOverlay m_adOverlay;
    std::unique_ptr<platform::online::HouseAds> m_ads;
    std::unique_ptr<platform::AnalyticsEmbedded> m_analytics;
    std::unique_ptr<platform::RemoteSettingsEmbedded> m_remoteSettings;
    engine::Engine::HookId m_remoteSettingsHook = 0;
    std::unique_ptr<platform::online::EmbeddedCloudServices> m_cloud;
    std::unique_ptr<platform::online::EmbeddedCloudStorage> m_storage;
    std::unique_ptr<platform::online::LocalGameServices> m_gameServices;
    std::unique_ptr<platform::online::GameServices> m_networkServices;  // with boards_url only
};

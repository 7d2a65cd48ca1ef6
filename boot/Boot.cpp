#include "boot/Boot.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <pugixml.hpp>
#include <random>

#include "services/CommonManager.h"
#include "platform/Version.h"
#include "base/Global.h"
#include "base/MsgBox.h"
#include "base/Texts.h"
#include "base/ui/MsgBoxPanel.h"
#include "services/AdMobManager.h"
#include "services/GoogleServiceManager.h"
#include "data/GameString.h"
#include "services/SoundManager.h"
#include "data/TableManager.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/NullBackend.h"
#include "engine/render/SdlWindowBackend.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIAtlas.h"
#include "engine/ui/UIText.h"
#include "lobby/RankSlot.h"
#include "persistence/PrefsManager.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Settings.h"
#include "platform/device/Device.h"
#include "platform/online/NetworkGameServices.h"
#include "services/GameSettings.h"
#include "play/PlayLayers.h"
#include "scenes/Scenes.h"
#include "services/AnalyticsHelper.h"
#include "services/FireBaseManager.h"
#include "services/gRankManager.h"

using engine::Log;
namespace fs = std::filesystem;

namespace {

// "ko" and "Korean" both name Korean; any other text is kept as the language name.
std::string LanguageName(const std::string& language) {
    const std::string name = platform::Device::LanguageOfLocale(language);
    return name == "Unknown" ? language : name;
}

// The house ads promote our other apps (rows 1 on of the promotion table) with their shipped
// pictures; the table alone names the files.
std::vector<std::string> HouseAdPictures(const std::string& root) {
    std::vector<std::string> paths;
    for (int row = 1; row < CommonManager::ADS_COUNT; ++row)
        paths.push_back(root + "/bucket/Ad_Center/" + CommonManager::CenterAdsFile(row));
    return paths;
}

std::string Join(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
    return text;
}

// Each row of the packaged stage table, which the run itself reads only later, in the start scene.
void ForEachPackagedStage(const std::function<void(const pugi::xml_node&)>& each) {
    const auto text = platform::Resources::LoadText("Table/tb_stage");
    pugi::xml_document table;
    if (!text || !table.load_buffer(text->data(), text->size())) return;
    for (const pugi::xpath_node& row : table.select_nodes("//Object")) each(row.node());
}

// The boards the game services define, with the highest score a rival may hold on each: one per
// rank number of the packaged stage table, where a full score is the top, and the two lobby
// boards, whose top is a full score on every stage that adds to them.
struct PackagedBoards {
    std::vector<std::string> ids;
    std::map<std::string, std::int64_t, std::less<>> rivalTops;
};

PackagedBoards ReadPackagedBoards() {
    PackagedBoards boards;
    const auto add = [&](int rankNo) {
        const std::string id = gRankManager::BoardId(rankNo);
        if (boards.rivalTops.contains(id)) return;
        boards.ids.push_back(id);
        boards.rivalTops[id] = gRankManager::IsLobbyBoard(rankNo) ? 0 : gRankManager::FULL_STAGE_SCORE;
    };
    for (const int rankNo : gRankManager::LOBBY_RANKNOS) add(rankNo);
    // While the weeks' boards are apart, each week of the year has one (the stage table's are a few).
    if (!gRankManager::WEEKLY_LAST_RANK_DISABLE) {
        for (int week = 1; week <= gRankManager::WEEKLY_WEEK_COUNT_MAX; ++week)
            add(gRankManager::WEEKLY_RANKNO_OFFSET + week);
    }
    ForEachPackagedStage([&](const pugi::xml_node& row) {
        const int rankNo = row.attribute("nRankNo").as_int();
        if (rankNo != 0) add(rankNo);
        const int lobbyBoard = gRankManager::LobbyBoardOf(row.attribute("nLevel").as_int());
        if (lobbyBoard != 0) boards.rivalTops[gRankManager::BoardId(lobbyBoard)] += gRankManager::FULL_STAGE_SCORE;
    });
    return boards;
}

std::vector<int> PackagedStageLevels() {
    std::vector<int> levels;
    ForEachPackagedStage([&](const pugi::xml_node& row) {
        if (const pugi::xml_attribute level = row.attribute("nLevel")) levels.push_back(level.as_int());
    });
    return levels;
}

std::string NoStage(int stage, std::vector<int> levels) {
    return "no stage " + std::to_string(stage) + " in the stage table (" + Boot::StageRanges(std::move(levels)) + ")";
}

// Why a folder cannot take new files, or empty. Asked of the system, not tried, so nothing is
// written; a read-only file system answers too, though a user allowed everything (root) is never
// refused by permissions.
std::string UnwritableFolder(const fs::path& folder) {
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return folder.string() + " is not a folder";
    if (access(folder.c_str(), W_OK | X_OK) != 0) return folder.string() + " cannot be written (" + std::strerror(errno) + ")";
    return {};
}

// Why the run's files cannot be kept in `folder`, or empty: it is a folder that can be written,
// or the nearest part of its path that exists is one (the rest is made at start).
std::string DataFolderProblem(const std::string& folder) {
    std::error_code ec;
    fs::path existing = fs::absolute(folder, ec);
    while (!fs::exists(existing, ec) && existing.has_relative_path()) existing = existing.parent_path();
    const std::string problem = UnwritableFolder(existing);
    if (problem.empty()) return {};
    return "the data folder " + folder + " cannot be " + (existing == fs::absolute(folder, ec) ? "used: " : "made: ") + problem;
}

}  // namespace

// Where a lower layer reaches a higher one at run time, it owns a hook that is filled here, the
// one place that sees every layer.
void Boot::ConnectLayers() {
    Texts::SetLookup([](eString id) { return GameString::instance()->GetString(id); });
    MsgBox::LayoutFaces = [](MsgBox& box) { MsgBoxPanel::Layout(box); };
    gRankManager::IsSignedIn = [] {
        const GoogleServiceManager* signIn = GoogleServiceManager::existing();
        return signIn && signIn->IS_CONNECTED();
    };
    FireBaseManager::IsPromotionFile = [](const std::string& file) { return CommonManager::IsPromotionFile(file); };
    FireBaseManager::OnTopAdsDownloaded = [](int row) { CommonManager::instance()->OnFirebaseDownloadOkTopAds(row); };
    FireBaseManager::OnAdsDownloadFailed = [](const std::string& file, int selector) {
        CommonManager::instance()->OnFirebaseDownloadFailAds(file, selector);
    };
    AdMobManager::StartWindowOpen = [] {
        const CommonManager* common = CommonManager::existing();
        return common && common->DontOpenBanner();
    };
    GameSettings::ChangeScene = [](const std::string& name) { CommonManager::instance()->ChangeScene(name); };
    Global::setup = Global::Setup{
        .isAdminLog = [] { return PrefsManager::IS_ADMIN_LOG(); },
        .initGameSettings = [] { GameSettings::instance()->InitGameSettings(); },
        .loadTables =
            [] {
                TableManager::instance()->LoadDataAll();
                GameString::instance()->LoadGameStringTable();
            },
        // Layouts read their texts when they are built, so the scene is built again in the new language.
        .languageChanged =
            [] {
                GameString::instance()->LoadGameStringTable();
                engine::ui::ClearTextCaches();
                engine::SceneManager::LoadScene(engine::SceneManager::ActiveSceneName());
            },
    };
}

bool Boot::Check(const BootOptions& options, std::optional<int> stage, std::string& error) {
    std::error_code ec;
    if (!options.resourceRoot.empty() && !fs::is_directory(options.resourceRoot, ec)) {
        error = "no resource folder " + options.resourceRoot;
        return false;
    }
    const bool quiet = Log::IsQuiet();
    Log::SetQuiet(true);  // the lookup's own complaint would be a second line
    const bool resources = platform::Resources::Init(options.resourceRoot, options.executablePath);
    Log::SetQuiet(quiet);
    if (!resources) {
        error = "no resource folder beside the program, in $CRUMBALA_RESOURCES or in ./resources";
        return false;
    }
    error = DataFolderProblem(options.dataFolder.empty() ? platform::Device::DefaultDataFolder() : options.dataFolder);
    if (error.empty() && stage) {
        const std::vector<int> levels = PackagedStageLevels();
        if (std::find(levels.begin(), levels.end(), *stage) == levels.end()) error = NoStage(*stage, levels);
    }
    return error.empty();
}

std::string Boot::OutputFileProblem(const std::string& path) {
    const fs::path file(path);
    std::error_code ec;
    if (fs::is_directory(file, ec)) return path + " is a folder";
    if (fs::exists(file, ec) && access(file.c_str(), W_OK) != 0) return path + " cannot be written (" + std::strerror(errno) + ")";
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    if (!fs::exists(folder, ec)) return "there is no folder " + folder.string();
    return UnwritableFolder(folder);
}

std::unique_ptr<Boot> Boot::Start(BootOptions options, std::string& error) {
    std::unique_ptr<Boot> boot(new Boot());
    if (!boot->StartPlatform(options, error)) return nullptr;
    boot->StartEngine(options);
    return boot;
}

bool Boot::StartPlatform(const BootOptions& options, std::string& error) {
    if (!platform::Resources::Init(options.resourceRoot, options.executablePath)) {
        error = "no resource folder (give one with --resources)";
        return false;
    }
    platform::Device::Init(options.dataFolder);
    std::error_code ec;
    if (!fs::is_directory(platform::Device::DataFolder(), ec)) {
        // A run that could save nothing is not played as if it could.
        error = "cannot make the data folder " + platform::Device::DataFolder();
        return false;
    }
    platform::Device::SetRecordLinks(options.recordLinks);
    if (options.logFile) {
        m_ownsLogFile = Log::SetFile(platform::Device::DataFolder() + "/crumbala.log");
        if (!m_ownsLogFile) Log::Warning("# cannot write the log in ", platform::Device::DataFolder());
    }
    // A log sent with a bug report says which build wrote it.
    Log::Info("> Crumbala ", platform::kVersion);
    const std::string settingsRoot = options.settingsRoot.empty() ? platform::Resources::Root() : options.settingsRoot;
    if (!platform::Settings::Load(settingsRoot, platform::Device::DataFolder())) {
        error = "cannot read " + settingsRoot + "/settings.json";
        return false;
    }
    if (!options.language.empty()) platform::Device::SetSystemLanguage(LanguageName(options.language));
    if (options.country) platform::Device::SetCountryCode(*options.country);
    // Every run says which seed it plays with, so any run can be played again exactly.
    m_seed = options.seed ? *options.seed : std::random_device{}();
    platform::Random::Shared().Reseed(m_seed);
    Log::Info("> Seed : ", m_seed);
    return true;
}

void Boot::StartEngine(BootOptions& options) {
    // Sound is heard only where there is a window to play in; headless runs and tests keep time
    // with the silent backend, as does a machine without an audio device.
    std::unique_ptr<engine::AudioBackend> audio;
    if (dynamic_cast<const engine::SdlWindowBackend*>(options.backend.get())) audio = engine::SdlAudioBackend::Create();
    if (!audio) audio = std::make_unique<engine::NullAudioBackend>();
    m_audio = std::make_unique<engine::AudioSystem>(std::move(audio));
    m_engine = std::make_unique<engine::Engine>(engine::EngineConfig{
        .fixedFrameLength = options.frameLength,
        .screenWidth = options.screenWidth,
        .screenHeight = options.screenHeight,
    });
    engine::Physics::Install(*m_engine);
    DefinePlayFieldLayers();
    if (!options.backend) options.backend = std::make_unique<engine::NullBackend>(options.screenWidth, options.screenHeight);
    m_render = std::make_unique<engine::RenderSystem>(std::move(options.backend));
    const std::string& root = platform::Resources::Root();
    m_ui = std::make_unique<engine::ui::UISystem>(
        *m_render, engine::ui::UISystemOptions{.atlasPath = root + "/Images/ui_atlas.json",
                                               .fontPath = root + "/Fonts/wqy-microhei.ttc"});
    RunScript::ClickButton = [](const std::string& name) {
        return engine::ui::UISystem::Current() && engine::ui::UISystem::Current()->ClickButton(name);
    };
    m_adOverlay.SetPictures(HouseAdPictures(root));
    ConnectLayers();
    // Every button of every screen clicks as it is pressed.
    engine::ui::UIButton::PressSound = [](engine::ui::UIButton&) {
        SoundManager::instance()->PlaySound(eSound::UI_CLICK, 0.5f);
    };
    m_ads = std::make_unique<platform::online::HouseAds>(m_adOverlay);
    platform::online::AdNetworks::SetCurrent(m_ads.get());
    StartOnlineServices();
    {
        // The shared boards give every week its own board and pay the week's top three.
        gRankManager::WEEKLY_LAST_RANK_DISABLE = platform::Settings::Get().boardsUrl.empty();
        PackagedBoards boards = ReadPackagedBoards();
        auto config = platform::online::LocalGameServicesConfig::FromSettings(
            platform::Settings::Get(), platform::Device::DataFolder(), boards.ids);
        config.rivalTopScores = std::move(boards.rivalTops);
        config.packRival = [](std::int64_t score, const std::string& country) {
            return gRankManager::MergeScore_3(score, country);
        };
        m_gameServices = std::make_unique<platform::online::LocalGameServices>(std::move(config));
        platform::online::GameServices::SetCurrent(m_gameServices.get());
        // A boards_url puts the shared boards in front; boards.db stays for a run without one.
        if (!platform::Settings::Get().boardsUrl.empty()) {
            m_networkServices = std::make_unique<platform::online::NetworkGameServices>(
                platform::online::NetworkGameServicesConfig::FromSettings(
                    platform::Settings::Get(), platform::Device::DataFolder(), std::move(boards.ids)));
            platform::online::GameServices::SetCurrent(m_networkServices.get());
        }
    }
    RankSlot::SetFlagAtlas(engine::ui::UIAtlas::Load(root + "/Images/flags.json"));
    RegisterScenes();
    if (!options.script.empty()) {
        engine::SceneObject* player = engine::CreateObject("RunScript");
        player->AddComponent<RunScript>()->SetCommands(std::move(options.script));
        engine::SceneManager::MarkSurvivor(player);
    }
}

void Boot::StartOnlineServices() {
    const std::string& data = platform::Device::DataFolder();
    const platform::SettingsValues& settings = platform::Settings::Get();
    m_analytics = std::make_unique<platform::AnalyticsEmbedded>(data);
    AnalyticsHelper::SetService(m_analytics.get());
    m_remoteSettings = std::make_unique<platform::RemoteSettingsEmbedded>(
        platform::RemoteSettingsEmbedded::SourceFor(settings.remoteSettingsUrl, data),
        engine::MainThreadQueue::CurrentPoster());
    CommonManager::SetRemoteSettings(m_remoteSettings.get());
    // Every frame: the source is read again when its check is due.
    m_remoteSettingsHook =
        m_engine->AddInputHook([remote = m_remoteSettings.get()] { remote->Update(engine::Time::RealTime()); });
    m_cloud = std::make_unique<platform::online::EmbeddedCloudServices>(settings.bucket);
    m_storage = std::make_unique<platform::online::EmbeddedCloudStorage>(settings.bucket, data + "/Ads/");
    FireBaseManager::SetServices(m_cloud.get(), m_storage.get());
}

Boot::~Boot() {
    // Loads still waiting end with the run, before the engine whose queue they would post to.
    platform::online::AdNetworks::SetCurrent(nullptr);
    m_ads.reset();
    FireBaseManager::SetServices(nullptr, nullptr);
    m_storage.reset();
    m_cloud.reset();
    CommonManager::SetRemoteSettings(nullptr);
    if (m_engine) m_engine->RemoveHook(m_remoteSettingsHook);
    m_remoteSettings.reset();
    AnalyticsHelper::SetService(nullptr);
    m_analytics.reset();
    platform::online::GameServices::SetCurrent(nullptr);
    m_networkServices.reset();
    m_gameServices.reset();
    RankSlot::SetFlagAtlas(nullptr);
    m_ui.reset();      // before the render system it draws through
    m_render.reset();  // before the engine it hooks into
    m_engine.reset();
    m_audio.reset();  // after the sources that play through it
    PrefsManager::CloseStore();
    RunScript::ClickButton = nullptr;
    if (m_ownsLogFile) (void)Log::SetFile("");
}

bool Boot::EnterScene(const std::string& scene, std::optional<int> stage, std::string& error) {
    if (!engine::SceneManager::IsRegistered(scene)) {
        error = "no scene '" + scene + "' (scenes: " + Join(engine::SceneManager::Names()) + ")";
        return false;
    }
    if (stage) {
        if (!IsPlayScene(scene)) {
            error = "a stage is played in the scene Game or Quest, not " + scene;
            return false;
        }
        // Set the app up first, as the lobby would have, then enter play.
        Global::instance()->CheckInitSetting();
        if (!TableManager::instance()->GetTbStage(*stage)) {
            std::vector<int> levels;
            for (const tbStage* row : TableManager::instance()->GetTbStages()) levels.push_back(row->nLevel);
            error = NoStage(*stage, std::move(levels));
            return false;
        }
        GameSettings::instance()->SetMode(scene == "Quest" ? GameMode::Quest : GameMode::Level);
        GameSettings::instance()->SetStageNo(*stage);
        CommonManager::instance()->strSceneCur = scene;
    }
    if (!engine::SceneManager::LoadSceneNow(scene)) {
        error = "cannot load the scene " + scene;
        return false;
    }
    return true;
}

std::string Boot::StageRanges(std::vector<int> levels) {
    std::sort(levels.begin(), levels.end());
    std::vector<std::string> ranges;
    for (std::size_t i = 0; i < levels.size();) {
        std::size_t last = i;
        while (last + 1 < levels.size() && levels[last + 1] == levels[last] + 1 &&
               gRankManager::IsWeekly(levels[last + 1]) == gRankManager::IsWeekly(levels[i])) {
            ++last;
        }
        std::string range = gRankManager::IsWeekly(levels[i]) ? "weekly " : last > i ? "levels " : "level ";
        range += std::to_string(levels[i]);
        if (last > i) range.append("-").append(std::to_string(levels[last]));
        ranges.push_back(range);
        i = last + 1;
    }
    return ranges.empty() ? "the table holds no stage" : Join(ranges);
}

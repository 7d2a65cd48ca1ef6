#pragma once
// App-wide duties that outlive every scene: scene changes, leaving the app from the lobby through
// the exit window, the store links, the developer overlay's figures, the remote switches and the
// promotion windows. Its windows come with the "BasicManager" template.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "base/Define.h"
#include "base/SingletonComponent.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"

namespace engine {
class SceneObject;
class Texture;
}  // namespace engine
namespace platform {
class RemoteSettings;
}

enum class GameMode;

class CommonManager : public SingletonComponent<CommonManager> {
public:
    /// The start promotion window.
    struct cStart {
        engine::Ref<engine::SceneObject> objRoot;
        engine::Ref<engine::ui::UITexture> textureMyAds;
    };
    /// The exit window: its text and the promoted app's picture.
    struct cExit {
        engine::Ref<engine::SceneObject> objRoot;
        engine::Ref<engine::ui::UILabel> labelText;
        engine::Ref<engine::ui::UITexture> textureMyAds;
    };
    /// The developer overlay.
    struct cSystem {
        engine::Ref<engine::SceneObject> objRoot;
        engine::Ref<engine::ui::UILabel> labelFps;
        engine::Ref<engine::ui::UILabel> labelMemory;
    };
    enum class eAdsState { Empty = 0, Downloading = 1, Downloaded = 2, Loading = 3, LoadedMemory = 4 };

    static constexpr int ADS_COUNT = 5;
    /// The promotion table's store package ids; row 0 is this game (MyURL).
    static std::array<std::string, ADS_COUNT> ADS_URL();
    /// The promotion table's short names, parallel to ADS_URL; row 0 is GAME_NAME.
    static const std::array<std::string, ADS_COUNT> ADS_NAME;
    /// "AdTop_" + the row's short name + ".png"; empty for a row outside the table.
    static std::string TopAdsFile(int row);
    /// "AdCenter_" + the row's short name + ".jpg" (start and exit windows); empty outside the table.
    static std::string CenterAdsFile(int row);
    /// Whether the name is one of the table's top or centre pictures.
    static bool IsPromotionFile(const std::string& file);

    /// The run's remote settings, set by the start-up; without them no update ever comes.
    static void SetRemoteSettings(platform::RemoteSettings* service) { s_remoteSettings = service; }

    engine::Ref<engine::SceneObject> objUpdateBtn;
    engine::Ref<engine::ui::UITexture> textureAdTop;
    int REMOTE_VERSION = Define::BUNDLE_VERSION;
    int REMOTE_AD_TOP_NO = 0;
    int REMOTE_AD_START_NO = 0;
    /// 1 to 8: the exit window shows that row's picture; 9 and up: the centre banner.
    int REMOTE_AD_EXIT_NO = 0;
    bool m_bRemoteInited = false;
    int m_nSelTopAds = 0;
    std::map<int, eAdsState> m_mapTopAdState;
    std::map<int, std::shared_ptr<engine::Texture>> m_mapTopAdImage;
    cStart m_Start;
    std::map<int, bool> m_mapCenterAdReq;
    cExit m_Exit;
    bool m_bExitWindow = false;
    const std::string MARKET_URL_PATH = "market://details?id=";
    std::string strScenePrev;
    std::string strSceneCur;
    cSystem m_System;
    static constexpr float UPDATE_INTERVAL = 1.0f;

    CommonManager();

    // Scenes
    /// Loads the scene (at the end of this frame) and remembers the previous and current names.
    void ChangeScene(const std::string& name);
    /// Leaves the lobby for play: banner and remote panels hidden, mode set, music stopped, then
    /// "Quest" for GameMode::Quest, else "Game".
    void ChangeGameScene(GameMode mode);
    bool IS_LOBBY_SCENE() const;
    bool IS_MULTI_SCENE() const;
    std::string GetSceneName() const;
    bool IsPreScneEmpty() const { return strScenePrev.empty(); }
    /// Hides the update button and the top picture, each where it exists.
    void HideRemotePanels();
    /// Shows the update button or the top picture, as the remote values say.
    void ShowRemotePanel();
    /// Whether the update button or the top picture is on screen.
    bool RemotePanelShown() const;

    // Remote settings
    /// Subscribes OnRemoteSettingsUpdate to the remote settings' updates.
    void InitRemoteSettings();
    /// Reads the switches, applies the version gate, prepares the promotions, refreshes the panels.
    void OnRemoteSettingsUpdate();
    /// The version gate's OK: the store page, and the app quits 0.3 s later.
    void OnMsgOkOpenMarket();
    /// "Ads_Full" as last read: 1 interstitials first, anything else videos first.
    int REMOTE_ADS_FULL = 1;

    // Top promotion picture
    /// Moves the row's picture on through download, loading and showing, as far as it can go now.
    void tryShowTopAds(int row);
    engine::Routine coLoadMemoryTopAds(int row);
    /// The row's top picture has arrived in the cache.
    void OnFirebaseDownloadOkTopAds(int row);
    /// A picture did not arrive (a failure, a cut or bad picture): the next request asks again.
    void OnFirebaseDownloadFailAds(const std::string& file, int selector);
    /// Only in a lobby scene; hidden while the update button shows.
    void ShowTopAds(int row);
    void OnClickOpenTopAds();

    // Leaving the app
    /// The lobby's back key: the exit window on the first press (or quitting at once when there is
    /// nothing to show in it), quitting two frames after the next.
    void tryExit();
    void ExitFromLobby();
    engine::Routine coExit();
    void Exit();
    /// Quits after that many seconds of game time: StartRoutine(DelayExit(0.3f)).
    engine::Routine DelayExit(float fDelay);
    /// Shows the exit row's cached picture in the exit window once it has loaded.
    engine::Routine coShowExitAds();
    /// Fetches the exit row's picture into the cache for a later exit (once per run).
    void tryLoadExitAds();
    /// A tap on the exit picture: the promoted app's store page, then quitting as tryExit does.
    void OnClickOpenExitAds();

    // Start promotion window
    /// Shows the start row's cached picture, or fetches it for a later day's first start.
    void tryShowStartAds();
    engine::Routine coLoadStartAds(std::string path);
    /// True while the start window is open: the bottom banner stays away.
    bool DontOpenBanner() const;
    void OnClickCloseStartAds();
    /// A tap on the start picture: the promoted app's store page; the window stays open.
    void OnClickOpenStartAds();

    // Store links
    void OpenMyMarket();
    /// A row outside the promotion table is logged and opens nothing.
    void OpenMyAdsMarket(int row);
    /// The update button: this game's store page, then the button goes.
    void OnClickOpenHomeMarket();
    /// Whether the app of that package id can be launched here; a failed query is logged: false.
    static bool IsAppInstalled(const std::string& packageId);

    // Developer overlay
    /// Last measured frame rate.
    int FramesPerSec() const { return m_nFramesPerSec; }
    /// Frames over seconds, to the nearest whole number, halves to the even neighbour.
    static int FrameRate(std::int64_t frames, double seconds);
    /// Red up to 9, yellow up to 29, white from 30.
    static engine::Color FrameRateColor(int framesPerSec);
    /// Bytes over 1000 in the current culture's digit grouping, then "K": "123,456K".
    static std::string MemoryText(long long bytes);
    /// While the developer view stays on: the frame rate and the memory in use, once a second.
    engine::Routine FPS();

protected:
    void SetFramesPerSec(int value) { m_nFramesPerSec = value; }

private:
    void Start() override;
    /// The row the player's top picture comes from: one of "MyAds_Top"'s digits, by the run's dice.
    int PickTopRow() const;
    /// Whether the row's centre picture is in the cache.
    static bool CenterAdsCached(int row);
    /// Fetches the row's centre picture, once per run.
    void RequestCenterAds(int row);
    /// Removes a cached picture that would not load; true the first time this run for that file,
    /// when it may be fetched again.
    bool DropBrokenCache(const std::string& file);
    /// A broken cached centre picture: removed and fetched again.
    void RefetchCenterAds(int row);
    /// "MyAds_Exit" 9: the centre banner is made ready for the exit window.
    void PrepareCenterBanner();
    /// Hands "Ads_Full" to the ads manager's network order.
    void ApplyFullAdsOrder(int adsFull);
    void ShowExitWindow();
    /// The windows' own texts and captions in the run's language.
    void LocalizeWindows();
    /// The overlay's labels from the last measurement.
    void ShowFigures();

    int m_nFramesPerSec = 0;
    std::set<std::string> m_setRefetched;  // cached pictures found broken and fetched again this run
    static inline platform::RemoteSettings* s_remoteSettings = nullptr;
};

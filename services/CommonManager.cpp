/*
 * Carries out the app-wide steps around the lobby: changing scenes, showing promotions, opening
 * store pages and quitting. An update of the remote settings fills the REMOTE_ values, and these
 * decide between the update button, the top picture, the start window and the exit window.
 * Promotion pictures are cached under PATH_ADS: a missing one is requested from FireBaseManager, a
 * present one is decoded on a worker inside a routine and then put on its widget. The state and
 * request maps keep the same picture from being fetched or loaded twice at once. Button and
 * message box events arrive through the handler names registered in the constructor.
 */
#include "services/CommonManager.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <future>
#include <system_error>

#include "base/GameUtil.h"
#include "base/Global.h"
#include "services/SoundManager.h"
#include "data/GameString.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Texture.h"
#include "base/MsgBox.h"
#include "persistence/PrefsManager.h"
#include "platform/Random.h"
#include "platform/device/Device.h"
#include "platform/online/RemoteSettings.h"
#include "platform/time/Culture.h"
#include "services/GameSettings.h"
#include "services/AdMobManager.h"
#include "services/AnalyticsHelper.h"
#include "services/FireBaseManager.h"

using engine::Log;

namespace {

// For a SceneObject reference this plain overload is preferred to the template below, which needs
// a widget with GetObject(). Both ignore an empty reference, so callers need not test theirs.
void SetShown(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

template <class T>
void SetShown(const engine::Ref<T>& widget, bool shown) {
    if (widget) widget->GetObject()->SetActive(shown);
}

void SetText(const engine::Ref<engine::ui::UILabel>& label, std::string text) {
    if (label) label->SetText(std::move(text));
}

// The caption label of the button of that name at or under `window`.
void SetCaption(const engine::Ref<engine::SceneObject>& window, std::string_view button, eString id) {
    if (!window) return;
    engine::Transform* found = GameUtil::SearchHierarchy(window->transform(), button);
    engine::Transform* caption = found ? GameUtil::SearchHierarchy(found, "Label") : nullptr;
    auto* label = caption ? caption->GetComponent<engine::ui::UILabel>() : nullptr;
    if (label) label->SetText(GameString::instance()->GetString(id));
}

// With ADS_COUNT at 5 the valid rows are 0 to 4. Row numbers come from remote settings, so they
// are checked here before they index a table.
bool IsRow(int row) {
    return row >= 0 && row < CommonManager::ADS_COUNT;
}

bool FileExists(const std::string& path) {
    // The error_code form reports a missing folder or unreadable path as false instead of
    // throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// A cached picture decoded on a worker, so a large file never stalls a frame; the texture is made
// on the main loop from the decoded pixels. Going out of scope waits for the (bounded) decode.
class CachedPictureLoad {
public:
    explicit CachedPictureLoad(const std::string& path) : m_result(std::make_shared<Result>()) {
        // The poster is captured while the lambda is built, so it is the constructing thread's and
        // not the worker's. The worker holds the result only weakly: if the load is gone when the
        // posted step runs, that step does nothing.
        m_work = std::async(std::launch::async, [path, poster = engine::MainThreadQueue::CurrentPoster(),
                                                 weak = std::weak_ptr<Result>(m_result)] {
            auto decoded = std::make_shared<engine::DecodedPicture>(engine::Texture::DecodeOnWorker(path));
            poster.Post([weak, decoded] {
                const auto result = weak.lock();
                if (!result) return;
                // The error is copied before the decoded picture is moved from, and done is set
                // last, once picture and error are both in place.
                result->error = decoded->error;
                result->picture = engine::Texture::FromDecoded(std::move(*decoded));
                result->done = true;
            });
        });
    }
    [[nodiscard]] bool Done() const { return m_result->done; }
    /// The picture, or null with the reason logged after `failLine`.
    std::shared_ptr<engine::Texture> Take(std::string_view failLine, const std::string& path) {
        // Call it once, after Done() is true: the picture is moved out, so a second call would
        // return null and log a failure.
        if (!m_result->picture) Log::Warning(failLine, m_result->error, ", ", path);
        return std::move(m_result->picture);
    }

private:
    struct Result {
        bool done = false;
        std::shared_ptr<engine::Texture> picture;
        std::string error;
    };
    std::shared_ptr<Result> m_result;
    std::future<void> m_work;
};

}  // namespace

// The index is the row number used throughout, and the name becomes part of the cached file names,
// so the order must match ADS_URL and a changed name looks for another file.
const std::array<std::string, CommonManager::ADS_COUNT> CommonManager::ADS_NAME{
    Define::GAME_NAME, "Pebblestack", "Tilewright", "Glowmaze", "Driftnest"};

// Built on each call, so row 0 holds what MyURL() gives at that moment.
std::array<std::string, CommonManager::ADS_COUNT> CommonManager::ADS_URL() {
    return {Define::MyURL(), "com.crumbala.pebblestack", "com.crumbala.tilewright", "com.crumbala.glowmaze",
            "com.crumbala.driftnest"};
}

std::string CommonManager::TopAdsFile(int row) {
    return IsRow(row) ? "AdTop_" + ADS_NAME[static_cast<std::size_t>(row)] + ".png" : std::string();
}

std::string CommonManager::CenterAdsFile(int row) {
    return IsRow(row) ? "AdCenter_" + ADS_NAME[static_cast<std::size_t>(row)] + ".jpg" : std::string();
}

bool CommonManager::IsPromotionFile(const std::string& file) {
    // Only rows inside the table are compared, and these give non-empty names, so an empty file
    // name never matches.
    for (int row = 0; row < ADS_COUNT; ++row) {
        if (file == TopAdsFile(row) || file == CenterAdsFile(row)) return true;
    }
    return false;
}

CommonManager::CommonManager() {
    messages().On("OnClickOpenHomeMarket", &CommonManager::OnClickOpenHomeMarket);
    messages().On("tryExit", &CommonManager::tryExit);
    messages().On("OnClickOpenExitAds", &CommonManager::OnClickOpenExitAds);
    messages().On("OnClickCloseStartAds", &CommonManager::OnClickCloseStartAds);
    messages().On("OnClickOpenStartAds", &CommonManager::OnClickOpenStartAds);
    messages().On("OnClickOpenTopAds", &CommonManager::OnClickOpenTopAds);
    // OnRemoteSettingsUpdate passes this same name to the message box; the two strings must stay
    // equal for the OK button to arrive here.
    messages().On("OnMsgOkOpenMarket", &CommonManager::OnMsgOkOpenMarket);
}

void CommonManager::Start() {
    LocalizeWindows();
    InitRemoteSettings();
    // The developer view is read once: switching it on later does not bring the overlay.
    if (Global::IS_ADMIN_VIEW) StartRoutine(FPS());
}

void CommonManager::LocalizeWindows() {
    // The set-up has read the texts by now, after the template was built; Korean asks again each
    // time the exit window opens.
    if (m_Exit.labelText && m_Exit.labelText->text().empty()) {
        m_Exit.labelText->SetText(GameString::instance()->GetString(eString::EXIT_GAME));
    }
    SetCaption(m_Exit.objRoot, "btnExit", eString::BUTTON_EXIT);
    SetCaption(objUpdateBtn, "btnUpdate", eString::NEW_APK);
}

// ---- scenes ----------------------------------------------------------------------------------

void CommonManager::ChangeScene(const std::string& name) {
    engine::SceneManager::LoadScene(name);
    // The load happens at the end of the frame, so until then strSceneCur already holds the new
    // name while GetSceneName() still gives the old one. The first change leaves strScenePrev
    // empty, which is what IsPreScneEmpty reports; from the second change on it holds a name.
    strScenePrev = strSceneCur;
    strSceneCur = name;
}

void CommonManager::ChangeGameScene(GameMode mode) {
    AdMobManager::instance()->HideBandBanner();
    HideRemotePanels();
    GameSettings::instance()->SetMode(mode);
    SoundManager::instance()->StopBgm();
    ChangeScene(mode == GameMode::Quest ? "Quest" : "Game");
}

bool CommonManager::IS_LOBBY_SCENE() const { return GameUtil::IsLobbyScene(); }

bool CommonManager::IS_MULTI_SCENE() const {
    return GetSceneName() == "Multi";
}

std::string CommonManager::GetSceneName() const {
    return engine::SceneManager::ActiveSceneName();
}

bool CommonManager::RemotePanelShown() const {
    // activeInHierarchy also counts the parents: a panel switched on under a hidden parent is not
    // shown.
    const auto shown = [](const engine::SceneObject* object) { return object && object->activeInHierarchy(); };
    return shown(objUpdateBtn.Get()) || (textureAdTop && shown(textureAdTop->GetObject()));
}

void CommonManager::HideRemotePanels() {
    SetShown(objUpdateBtn, false);
    SetShown(textureAdTop, false);
}

void CommonManager::ShowRemotePanel() {
    if (!m_bRemoteInited) {
        Log::Info("> Show Remote : Not Initialized");  // the settings have not come yet: nothing to show
        return;
    }
    Log::Info("> Show Remote Panel : ", REMOTE_AD_TOP_NO);
    // The update button goes before the promotion: while this build is below REMOTE_VERSION, the
    // top picture is hidden and no row is picked.
    if (Define::BUNDLE_VERSION < REMOTE_VERSION) {
        Log::Warning("> Need Version Update : ", Define::BUNDLE_VERSION, " -> ", REMOTE_VERSION);
        SetShown(textureAdTop, false);
        SetShown(objUpdateBtn, true);
        return;
    }
    if (REMOTE_AD_TOP_NO > 0) {
        tryShowTopAds(PickTopRow());
        return;
    }
    SetShown(textureAdTop, false);
}

// Needs REMOTE_AD_TOP_NO above 0, as ShowRemotePanel checks, or there would be no digit to pick. A
// repeated digit gets more weight: 112 gives 2, 1, 1, so row 1 holds two of the three places.
// Digits 5 to 9 are no rows and are turned down by tryShowTopAds.
int CommonManager::PickTopRow() const {
    std::vector<int> digits;  // least significant first: 132 gives 2, 3, 1
    for (int rest = REMOTE_AD_TOP_NO; rest > 0; rest /= 10) digits.push_back(rest % 10);
    return digits[static_cast<std::size_t>(platform::Random::Shared().RangeInt(0, static_cast<int>(digits.size())))];
}

// ---- remote settings -------------------------------------------------------------------------

void CommonManager::InitRemoteSettings() {
    if (!s_remoteSettings) return;
    const engine::Ref<CommonManager> self(this);
    // The listener is kept by the service, which may call it later than this object lives, so it
    // tests its reference first.
    s_remoteSettings->SetUpdateListener([self] {
        if (self) self->OnRemoteSettingsUpdate();
    });
}

void CommonManager::OnRemoteSettingsUpdate() {
    if (!s_remoteSettings) return;
    const platform::RemoteSettings& remote = *s_remoteSettings;
    // Absent keys fall back to values that change nothing: this build's own version asks for no
    // update, and 0 switches a promotion off.
    REMOTE_VERSION = remote.GetInt("Version", Define::BUNDLE_VERSION);
    REMOTE_AD_TOP_NO = remote.GetInt("MyAds_Top", 0);
    REMOTE_AD_START_NO = remote.GetInt("MyAds_Start", 0);
    REMOTE_AD_EXIT_NO = remote.GetInt("MyAds_Exit", 0);
    ApplyFullAdsOrder(remote.GetInt("Ads_Full", 1));
    Log::Info("> Remote Settings : Version ", REMOTE_VERSION, ", Top ", REMOTE_AD_TOP_NO, ", Start ",
              REMOTE_AD_START_NO, ", Exit ", REMOTE_AD_EXIT_NO);

    // Two gates use the build number. With build 120, "Version" 130 and "Version_Minimum" 110,
    // only the update button shows; with a minimum of 125 the message box comes instead. The
    // return skips m_bRemoteInited, so a first update that ends here leaves ShowRemotePanel doing
    // nothing and starts no promotion.
    if (Define::BUNDLE_VERSION < remote.GetInt("Version_Minimum", Define::BUNDLE_VERSION)) {
        MsgBox::instance()->ShowMsgBox(GameString::instance()->GetString(eString::UPDATE_REQUIRED), MsgType::MB_OK,
                                       GetObject(), "OnMsgOkOpenMarket");
        return;
    }
    m_bRemoteInited = true;

    // The day record is only asked (and so only moved on) while a start promotion is switched on.
    if (REMOTE_AD_START_NO >= 1 && PrefsManager::IsFirstLoginToday()) {
        tryShowStartAds();
    } else {
        SetShown(m_Start.objRoot, false);
    }

    // Values 5 to 8 pass this range but are no table rows, so tryLoadExitAds fetches nothing for
    // them.
    if (REMOTE_AD_EXIT_NO >= 1 && REMOTE_AD_EXIT_NO <= 8) {
        tryLoadExitAds();
    } else if (REMOTE_AD_EXIT_NO == 9) {
        PrepareCenterBanner();
    }
    // The two panels belong to the lobby: an update that arrives during play waits for the lobby's
    // own request when the player returns.
    if (IS_LOBBY_SCENE()) ShowRemotePanel();
}

void CommonManager::ApplyFullAdsOrder(int adsFull) {
    REMOTE_ADS_FULL = adsFull;
    AdMobManager::instance()->SetFirstAds(adsFull);
}

void CommonManager::PrepareCenterBanner() {
    AdMobManager::instance()->InitCenterBanner();
}

void CommonManager::OnMsgOkOpenMarket() {
    StartRoutine(DelayExit(0.3f));
    OpenMyMarket();
}

// ---- top promotion picture -------------------------------------------------------------------

void CommonManager::tryShowTopAds(int row) {
    if (!IsRow(row)) {
        Log::Warning("# tryShowTopAds::Invalid Sel : ", row);
        return;
    }
    m_nSelTopAds = row;
    // try_emplace creates the entry as Empty on the first request and leaves an existing state
    // untouched.
    const eAdsState state = m_mapTopAdState.try_emplace(row, eAdsState::Empty).first->second;
    const std::string file = TopAdsFile(row);
    // A file cached by an earlier run is loaded without a download, since the state starts as
    // Empty. In the Loading state nothing is started here: the routine already running shows the
    // picture when it finishes.
    if (FileExists(Global::instance()->PATH_ADS + file)) {
        if (state == eAdsState::LoadedMemory) {
            ShowTopAds(row);
        } else if (state == eAdsState::Empty || state == eAdsState::Downloaded) {
            StartRoutine(coLoadMemoryTopAds(row));
        }
        return;
    }
    // A download under way is not asked for again. The other states go on to fetch, even
    // LoadedMemory, because the file is no longer in the cache.
    if (state == eAdsState::Downloading) return;
    // Set before the request, so an answer that came back during the call would not be
    // overwritten.
    m_mapTopAdState[row] = eAdsState::Downloading;
    // The row goes along as selector; OnFirebaseDownloadFailAds compares it to tell which request
    // failed.
    FireBaseManager::instance()->DownloadAdsImage(file, row);
}

void CommonManager::OnFirebaseDownloadOkTopAds(int row) {
    m_mapTopAdState[row] = eAdsState::Downloaded;
    StartRoutine(coLoadMemoryTopAds(row));
}

engine::Routine CommonManager::coLoadMemoryTopAds(int row) {
    const std::string path = Global::instance()->PATH_ADS + TopAdsFile(row);
    // Marked before the wait, so a tryShowTopAds call during the decode does not start a second
    // load of the row.
    m_mapTopAdState[row] = eAdsState::Loading;
    CachedPictureLoad load(path);
    // The condition refers to load by reference; that holds because load lives in the routine's
    // own frame across the wait.
    co_await engine::Until{[&load] { return load.Done(); }};
    std::shared_ptr<engine::Texture> picture = load.Take("# Load AdTop Fail : ", path);
    if (!picture) {
        // A broken cached file would otherwise stay for good: it goes, and the picture is fetched
        // again. Without a new download the row stays Loading for the run.
        if (DropBrokenCache(TopAdsFile(row))) {
            m_mapTopAdState[row] = eAdsState::Downloading;
            FireBaseManager::instance()->DownloadAdsImage(TopAdsFile(row), row);
        }
        co_return;
    }
    m_mapTopAdImage[row] = std::move(picture);
    Log::Info("> Top Ads Loaded : ", path);
    // The image is stored before the state says LoadedMemory, because tryShowTopAds then calls
    // ShowTopAds directly and expects it in the map. If the player left the lobby during the
    // decode, ShowTopAds returns at once and the picture waits for the next request.
    m_mapTopAdState[row] = eAdsState::LoadedMemory;
    ShowTopAds(row);
}

void CommonManager::ShowTopAds(int row) {
    if (!IS_LOBBY_SCENE()) return;
    Log::Info("> Show AdTop Image : ", row);
    if (!textureAdTop) return;
    textureAdTop->SetTexture(m_mapTopAdImage[row]);
    SetShown(textureAdTop, !(objUpdateBtn && objUpdateBtn->activeSelf()));
}

void CommonManager::OnClickOpenTopAds() {
    AnalyticsHelper::ClickMyAds(m_nSelTopAds);
    // Row 0 is this game: counted, but there is nothing to open.
    if (m_nSelTopAds > 0 && m_nSelTopAds < ADS_COUNT) OpenMyAdsMarket(m_nSelTopAds);
}

// ---- leaving the app -------------------------------------------------------------------------

void CommonManager::tryExit() {
    // The flag is set by the first press and not cleared in this class, so a later press takes the
    // quitting path even if the window shows no picture.
    if (!m_bExitWindow) {
        ExitFromLobby();
        return;
    }
    SetText(m_Exit.labelText, {});
    StartRoutine(coExit());
}

void CommonManager::ExitFromLobby() {
    m_bExitWindow = true;
    if (Global::IsKoreanLang())
        SetText(m_Exit.labelText, GameString::instance()->GetString(eString::EXIT_GAME));
    const int row = REMOTE_AD_EXIT_NO;
    // 5 to 8 also open the window, but coShowExitAds finds no picture for them and it stays
    // without one.
    if (row >= 1 && row <= 8) {
        ShowExitWindow();
        // The window opens at once; the picture follows when its decode is done.
        StartRoutine(coShowExitAds());
        return;
    }
    // ShowCenterBanner is asked only from 9 up, and its answer decides: false falls through to
    // quitting at once, as does the value 0.
    if (row >= 9 && AdMobManager::instance()->ShowCenterBanner()) {
        ShowExitWindow();
        return;
    }
    Exit();
}

void CommonManager::ShowExitWindow() {
    AdMobManager::instance()->HideBandBanner();
    SetShown(m_Exit.objRoot, true);
}

engine::Routine CommonManager::coExit() {
    co_await engine::NextFrame{};
    AdMobManager::instance()->HideCenterBanner();
    // A frame passes between hiding the centre banner and quitting, so the hide is not cut off by
    // the exit in the same frame.
    co_await engine::NextFrame{};
    Exit();
}

void CommonManager::Exit() { GameUtil::ExitApp(); }

engine::Routine CommonManager::DelayExit(float fDelay) {
    co_await engine::Seconds{fDelay};
    Exit();
}

engine::Routine CommonManager::coShowExitAds() {
    // Copied before the wait, so a settings update during the decode cannot make the refetch below
    // aim at another row.
    const int row = REMOTE_AD_EXIT_NO;
    if (!IsRow(row)) co_return;  // no picture for a row outside the table
    const std::string path = Global::instance()->PATH_ADS + CenterAdsFile(row);
    CachedPictureLoad load(path);
    co_await engine::Until{[&load] { return load.Done(); }};
    std::shared_ptr<engine::Texture> image = load.Take("# Load Exit Ads Fail : ", path);
    // The fetched copy is not shown in this window; it lands in the cache for a later exit.
    if (!image) RefetchCenterAds(row);
    if (!image || !m_Exit.textureMyAds) co_return;
    m_Exit.textureMyAds->SetTexture(std::move(image));
    SetShown(m_Exit.textureMyAds, true);
}

void CommonManager::tryLoadExitAds() {
    const int row = REMOTE_AD_EXIT_NO;
    if (IsRow(row) && !CenterAdsCached(row)) RequestCenterAds(row);
}

bool CommonManager::CenterAdsCached(int row) {
    return FileExists(Global::instance()->PATH_ADS + CenterAdsFile(row));
}

void CommonManager::RequestCenterAds(int row) {
    // emplace reports false when the row already has an entry, so the start and exit windows
    // asking for the same row cause one download. The entry goes away only on a failed download or
    // a broken file.
    if (!m_mapCenterAdReq.emplace(row, true).second) return;
    // Centre pictures pass selector 0 whatever their row, and the failure handler expects exactly
    // that.
    FireBaseManager::instance()->DownloadAdsImage(CenterAdsFile(row), 0);
}

bool CommonManager::DropBrokenCache(const std::string& file) {
    std::error_code ec;
    std::filesystem::remove(Global::instance()->PATH_ADS + file, ec);
    // insert is true only the first time for a file. Without this limit a picture that is broken
    // at its source would be fetched, fail to decode and be fetched again without end.
    return m_setRefetched.insert(file).second;
}

void CommonManager::RefetchCenterAds(int row) {
    // The row is tested first: outside the table the file name is empty, and DropBrokenCache would
    // then try to remove the PATH_ADS folder itself.
    if (!IsRow(row) || !DropBrokenCache(CenterAdsFile(row))) return;
    // The old entry has to go first, or RequestCenterAds would take the row as already asked for
    // and return.
    m_mapCenterAdReq.erase(row);
    RequestCenterAds(row);
}

void CommonManager::OnFirebaseDownloadFailAds(const std::string& file, int selector) {
    for (int row = 0; row < ADS_COUNT; ++row) {
        // Back to asking: the next request of the picture fetches it again.
        const auto state = m_mapTopAdState.find(row);
        // Row 0 has selector 0 for both kinds of picture, so the file name must match too. Only
        // Downloading is reset: a late failure does not undo a picture that is being loaded or is
        // in memory.
        if (file == TopAdsFile(row) && selector == row && state != m_mapTopAdState.end() &&
            state->second == eAdsState::Downloading) {
            state->second = eAdsState::Empty;
        }
        if (file == CenterAdsFile(row) && selector == 0) m_mapCenterAdReq.erase(row);
    }
}

void CommonManager::OnClickOpenExitAds() {
    // For a value outside the table this opens nothing, yet the tap is still counted and the app
    // still quits.
    OpenMyAdsMarket(REMOTE_AD_EXIT_NO);
    AnalyticsHelper::ClickMyAds(12);
    StartRoutine(coExit());
}

// ---- start promotion window ------------------------------------------------------------------

void CommonManager::tryShowStartAds() {
    const int row = REMOTE_AD_START_NO;
    if (!IsRow(row)) return;
    // A picture fetched now is first shown on a later day's first start, from the cache.
    if (CenterAdsCached(row)) {
        StartRoutine(coLoadStartAds(Global::instance()->PATH_ADS + CenterAdsFile(row)));
    } else {
        RequestCenterAds(row);
    }
}

// The path is taken by value because the routine outlives the caller's temporary string.
engine::Routine CommonManager::coLoadStartAds(std::string path) {
    CachedPictureLoad load(path);
    co_await engine::Until{[&load] { return load.Done(); }};
    std::shared_ptr<engine::Texture> image = load.Take("# Load Start Ads Fail : ", path);
    if (!image) {
        // The window stays closed this time; a fresh copy is requested for a later start.
        RefetchCenterAds(REMOTE_AD_START_NO);
        co_return;
    }
    // The texture is set before the window is shown, so it does not open without its picture.
    if (m_Start.textureMyAds) m_Start.textureMyAds->SetTexture(std::move(image));
    SetShown(m_Start.objRoot, true);
    AdMobManager::instance()->HideBandBanner();
}

bool CommonManager::DontOpenBanner() const {
    return m_Start.objRoot && m_Start.objRoot->activeSelf();
}

void CommonManager::OnClickCloseStartAds() {
    // From here DontOpenBanner() is false again, but the bottom banner hidden on opening is not
    // brought back by this method.
    SetShown(m_Start.objRoot, false);
}

void CommonManager::OnClickOpenStartAds() {
    OpenMyAdsMarket(REMOTE_AD_START_NO);
    AnalyticsHelper::ClickMyAds(11);
}

// ---- store links -----------------------------------------------------------------------------

void CommonManager::OpenMyMarket() {
    platform::Device::OpenURL(MARKET_URL_PATH + Define::MyURL());
}

void CommonManager::OpenMyAdsMarket(int row) {
    if (!IsRow(row)) {
        Log::Warning("# OpenMyAdsMarket : no promotion row ", row);
        return;
    }
    // ADS_URL() returns a temporary array that lives to the end of this statement, so its string
    // may be used here but not kept by reference.
    platform::Device::OpenURL(MARKET_URL_PATH + ADS_URL()[static_cast<std::size_t>(row)]);
}

void CommonManager::OnClickOpenHomeMarket() {
    OpenMyMarket();
    // The button is gone only until the next ShowRemotePanel, which shows it again while the build
    // is below REMOTE_VERSION.
    SetShown(objUpdateBtn, false);
}

bool CommonManager::IsAppInstalled(const std::string& packageId) {
    std::string error;
    const bool installed = platform::Device::HasLaunchEntry(packageId, error);
    if (!error.empty()) Log::Warning("exception ", error);
    return installed;
}

// ---- developer overlay -----------------------------------------------------------------------

int CommonManager::FrameRate(std::int64_t frames, double seconds) {
    // Keeps an empty or negative interval from reaching the division.
    if (seconds <= 0) return 0;
    // The default rounding mode takes halves to the even neighbour: 10.5 gives 10, 29.5 gives 30.
    return static_cast<int>(std::nearbyint(static_cast<double>(frames) / seconds));
}

engine::Color CommonManager::FrameRateColor(int framesPerSec) {
    if (framesPerSec <= 9) return {1, 0, 0, 1};
    if (framesPerSec < 30) return {1, 0.92f, 0.016f, 1};
    return {1, 1, 1, 1};
}

std::string CommonManager::MemoryText(long long bytes) {
    // The division drops the remainder: 123,456,789 bytes give 123456 before grouping, and 999
    // bytes give 0.
    return platform::Culture::Current().FormatN0(bytes / 1000) + "K";
}

void CommonManager::ShowFigures() {
    if (m_System.labelFps) {
        m_System.labelFps->SetText(std::to_string(FramesPerSec()) + " fps");
        m_System.labelFps->SetColor(FrameRateColor(FramesPerSec()));
    }
    SetText(m_System.labelMemory, MemoryText(platform::Device::ProcessMemoryBytes()));
}

engine::Routine CommonManager::FPS() {
    SetShown(m_System.objRoot, true);
    // The switch is read once per interval, so after it goes off one last measurement is shown
    // before the overlay is hidden. The routine then ends, and Start does not run it again.
    while (Global::IS_ADMIN_VIEW) {
        const std::int64_t frames = engine::Time::FrameCount();
        // Uncut: a frame of half a second counts as one, or the rate could never read below 10.
        const double since = engine::Time::UncutRealTime();
        // Real time, so a paused game (time scale 0) still shows its frame rate.
        co_await engine::SecondsRealtime{UPDATE_INTERVAL};
        // Divided by the time really passed and not by UPDATE_INTERVAL, since the wait ends on a
        // frame and runs a little over: 63 frames in 1.05 s give 60, not 63.
        SetFramesPerSec(
            FrameRate(engine::Time::FrameCount() - frames, engine::Time::UncutRealTime() - since));
        ShowFigures();
    }
    SetShown(m_System.objRoot, false);
}

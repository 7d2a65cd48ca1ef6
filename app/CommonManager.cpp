/*
 * Moves the app between scenes, leads the player out of it, opens store pages and draws the
 * developer overlay. Button clicks arrive as messages whose names the constructor binds to
 * handlers. The exit path runs from tryExit through ExitFromLobby, where the remote row number
 * picks a promotion picture, a center banner or an immediate quit; a second tryExit closes up
 * through coExit. The promotion row also indexes the name and store tables, so those two must stay
 * in step. Timed steps run as coroutines, which let the frame finish between one action and the
 * next.
 */
#include "app/CommonManager.h"

#include <cmath>

#include "app/GameUtil.h"
#include "app/Global.h"
#include "app/SoundManager.h"
#include "data/GameString.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Texture.h"
#include "platform/device/Device.h"
#include "platform/time/Culture.h"
#include "play/GameSettings.h"
#include "services/AdMobManager.h"

using engine::Log;

namespace {

void SetShown(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

// For widgets the whole scene object is switched, so anything parented under the widget goes with
// it. An empty reference is skipped in both overloads.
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
    // The button is found first and "Label" is looked up beneath it. Searching the window for
    // "Label" directly would give the first one in the tree, which may belong to another button.
    engine::Transform* found = GameUtil::SearchHierarchy(window->transform(), button);
    engine::Transform* caption = found ? GameUtil::SearchHierarchy(found, "Label") : nullptr;
    auto* label = caption ? caption->GetComponent<engine::ui::UILabel>() : nullptr;
    if (label) label->SetText(GameString::instance()->GetString(id));
}

}  // namespace

// The row number is shared with ADS_URL: row 2 is "Tilewright" here and "com.crumbala.tilewright"
// there. A new promotion must take the same place in both. The names are also part of the picture
// file names.
const std::array<std::string, CommonManager::ADS_COUNT> CommonManager::ADS_NAME{
    Define::GAME_NAME, "Pebblestack", "Tilewright", "Glowmaze", "Driftnest"};

// A function rather than a constant, because row 0 comes from the settings, which are read when it
// is called.
std::array<std::string, CommonManager::ADS_COUNT> CommonManager::ADS_URL() {
    return {Define::MyURL(), "com.crumbala.pebblestack", "com.crumbala.tilewright", "com.crumbala.glowmaze",
            "com.crumbala.driftnest"};
}

CommonManager::CommonManager() {
    // The strings are the message names senders use, so renaming a method here must leave its
    // string alone.
    messages().On("OnClickOpenHomeMarket", &CommonManager::OnClickOpenHomeMarket);
    messages().On("tryExit", &CommonManager::tryExit);
    messages().On("OnClickOpenExitAds", &CommonManager::OnClickOpenExitAds);
    messages().On("OnClickCloseStartAds", &CommonManager::OnClickCloseStartAds);
    messages().On("OnClickOpenStartAds", &CommonManager::OnClickOpenStartAds);
}

void CommonManager::Start() {
    LocalizeWindows();
    // The developer view is read once: switching it on later does not bring the overlay.
    if (Global::IS_ADMIN_VIEW) StartRoutine(FPS());
}

void CommonManager::LocalizeWindows() {
    // The set-up has read the texts by now, after the template was built; Korean asks again each
    // time the exit window opens.
    if (m_Exit.labelText && m_Exit.labelText->text().empty()) {
        m_Exit.labelText->SetText(GameString::instance()->GetString(eString::EXIT_GAME));
    }
    // Captions are written whatever they held before, unlike the exit text above, which is filled
    // when still empty.
    SetCaption(m_Exit.objRoot, "btnExit", eString::BUTTON_EXIT);
    SetCaption(objUpdateBtn, "btnUpdate", eString::NEW_APK);
}

// ---- scenes ----------------------------------------------------------------------------------

void CommonManager::ChangeScene(const std::string& name) {
    engine::SceneManager::LoadScene(name);
    // The old name has to be saved before it is overwritten. Starting from empty names, going to
    // "Lobby" leaves strScenePrev empty, and going on to "Game" makes it "Lobby".
    strScenePrev = strSceneCur;
    strSceneCur = name;
}

void CommonManager::ChangeGameScene(GameMode mode) {
    AdMobManager::instance()->HideBandBanner();
    HideRemotePanels();
    // The mode is stored before the scene change is asked for, so the play scene can read it as
    // soon as it starts.
    GameSettings::instance()->SetMode(mode);
    SoundManager::instance()->StopBgm();
    ChangeScene(mode == GameMode::Quest ? "Quest" : "Game");
}

bool CommonManager::IS_LOBBY_SCENE() const {
    // Asks the engine for the active scene rather than strSceneCur, which already holds the new
    // name while the load is still pending.
    const std::string name = GetSceneName();
    return name == "Lobby" || name == "Special";
}

bool CommonManager::IS_MULTI_SCENE() const {
    return GetSceneName() == "Multi";
}

std::string CommonManager::GetSceneName() const {
    return engine::SceneManager::ActiveSceneName();
}

void CommonManager::HideRemotePanels() {
    SetShown(objUpdateBtn, false);
    SetShown(textureAdTop, false);
}

void CommonManager::ShowRemotePanel() {
    // Strictly newer: with BUNDLE_VERSION 10107, a remote 10108 shows the button and 10107 hides
    // it. The top promotion hidden by HideRemotePanels is not brought back here.
    SetShown(objUpdateBtn, REMOTE_VERSION > Define::BUNDLE_VERSION);
}

// ---- leaving the app -------------------------------------------------------------------------

void CommonManager::tryExit() {
    // The first request opens the exit step. With the window flagged as open, a further request
    // blanks its text and leaves.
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
    // Row 3 opens the window and loads a picture, row 9 depends on the center banner, and row 0 or
    // a negative row quits at once.
    const int row = REMOTE_AD_EXIT_NO;
    if (row >= 1 && row <= 8) {
        ShowExitWindow();
        StartRoutine(coShowExitAds());
        return;
    }
    // The banner is asked for only from row 9 up, and its answer decides: when it cannot be shown,
    // control falls through to the quit below.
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

// The first wait lets the caller's changes reach the screen, the second does the same for the
// hidden banner, and then the quit is requested.
engine::Routine CommonManager::coExit() {
    co_await engine::NextFrame{};
    AdMobManager::instance()->HideCenterBanner();
    co_await engine::NextFrame{};
    Exit();
}

void CommonManager::Exit() {
    Log::Info("> Exit");
    engine::Engine::Current().RequestQuit();
}

engine::Routine CommonManager::DelayExit(float fDelay) {
    co_await engine::Seconds{fDelay};
    Exit();
}

engine::Routine CommonManager::coShowExitAds() {
    const int row = REMOTE_AD_EXIT_NO;
    if (row < 0 || row >= ADS_COUNT) co_return;  // no picture for a row outside the table
    // PATH_ADS already ends in a slash, so row 1 gives ".../Ads/AdCenter_Pebblestack.jpg".
    const std::string path =
        Global::instance()->PATH_ADS + "AdCenter_" + ADS_NAME[static_cast<std::size_t>(row)] + ".jpg";
    std::shared_ptr<engine::Texture> image = engine::Texture::Load(path);
    if (!image) {
        Log::Warning("# Load Exit Ads Fail : ", "no readable picture", ", ", path);
        co_return;
    }
    if (!m_Exit.textureMyAds) co_return;
    m_Exit.textureMyAds->SetTexture(std::move(image));
    // Shown after the texture is set, so a failed load leaves the picture widget as it was.
    SetShown(m_Exit.textureMyAds, true);
}

void CommonManager::OnClickOpenExitAds() {
    OpenMyAdsMarket(REMOTE_AD_EXIT_NO);
    // The app leaves even when the row was outside the table and no store page opened.
    StartRoutine(coExit());
}

// ---- start promotion window ------------------------------------------------------------------

void CommonManager::OnClickCloseStartAds() {
    SetShown(m_Start.objRoot, false);
}

void CommonManager::OnClickOpenStartAds() {
    OpenMyAdsMarket(REMOTE_AD_START_NO);
}

// ---- store links -----------------------------------------------------------------------------

void CommonManager::OpenMyMarket() {
    platform::Device::OpenURL(MARKET_URL_PATH + Define::MyURL());
}

void CommonManager::OpenMyAdsMarket(int row) {
    // The row is set remotely, so it is checked before it indexes the table.
    if (row < 0 || row >= ADS_COUNT) {
        Log::Warning("# OpenMyAdsMarket : no promotion row ", row);
        return;
    }
    platform::Device::OpenURL(MARKET_URL_PATH + ADS_URL()[static_cast<std::size_t>(row)]);
}

void CommonManager::OnClickOpenHomeMarket() {
    OpenMyMarket();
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
    // No elapsed time gives 0 instead of a division by zero.
    if (seconds <= 0) return 0;
    // The default rounding mode takes halves to the even neighbour: 10.5 gives 10, 29.5 gives 30.
    return static_cast<int>(std::nearbyint(static_cast<double>(frames) / seconds));
}

engine::Color CommonManager::FrameRateColor(int framesPerSec) {
    // 0 to 9 is red, 10 to 29 yellow, 30 and above white.
    if (framesPerSec <= 9) return {1, 0, 0, 1};
    if (framesPerSec < 30) return {1, 0.92f, 0.016f, 1};
    return {1, 1, 1, 1};
}

std::string CommonManager::MemoryText(long long bytes) {
    // Thousands of bytes, cut and not rounded: 1,999,999 bytes count as 1999. Digits are grouped
    // by the current culture, which follows the interface language.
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
    // The switch is looked at once per interval, so turning the developer view off hides the
    // overlay after the running measurement ends.
    while (Global::IS_ADMIN_VIEW) {
        const std::int64_t frames = engine::Time::FrameCount();
        // Uncut: a frame of half a second counts as one, or the rate could never read below 10.
        const double since = engine::Time::UncutRealTime();
        // Real time, so a paused game (time scale 0) still shows its frame rate.
        co_await engine::SecondsRealtime{UPDATE_INTERVAL};
        // Divides by the time that really passed, since the wait ends on a frame boundary and can
        // overshoot UPDATE_INTERVAL.
        SetFramesPerSec(
            FrameRate(engine::Time::FrameCount() - frames, engine::Time::UncutRealTime() - since));
        ShowFigures();
    }
    SetShown(m_System.objRoot, false);
}

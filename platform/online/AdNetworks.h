#pragma once
// The ad networks the game asks for interstitials, banners and rewarded videos. Every call is
// made on the main thread and every event reaches its listener on the main loop, a frame or more
// later, so a networked implementation can stand behind the same interface.
#include <functional>
#include <memory>
#include <string>

namespace platform::online {

struct InterstitialEvents {
    std::function<void()> onLoaded;
    std::function<void()> onFailedToLoad;
    std::function<void()> onOpening;
    std::function<void()> onClosed;
};

/// One full-page unit: request, wait for loaded, show once, then request again.
class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    virtual void Request() = 0;
    virtual bool IsLoaded() const = 0;
    /// Nothing happens unless loaded; opening comes at once, closed when the player closes it.
    virtual void Show() = 0;
    /// Takes the ad off the screen (if shown) and silences every later event.
    virtual void Destroy() = 0;
};

enum class BannerSize { BottomStrip, CenterRectangle };

struct BannerEvents {
    std::function<void()> onLoaded;
    std::function<void()> onFailedToLoad;
};

class BannerAd {
public:
    virtual ~BannerAd() = default;
    virtual void Request() = 0;
    virtual bool IsLoaded() const = 0;
    /// A banner that has not loaded stays hidden.
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool IsShown() const = 0;
    virtual void Destroy() = 0;
};

enum class VideoResult { Failed, Skipped, Finished };

class VideoNetwork {
public:
    virtual ~VideoNetwork() = default;
    /// Starts loading the placement's video when it is not ready yet.
    virtual bool IsReady(const std::string& placement) = 0;
    /// Failed (on the main loop) when not ready; otherwise skipped or finished once it closes.
    virtual void Show(const std::string& placement, std::function<void(VideoResult)> done) = 0;
};

class AdNetworks {
public:
    virtual ~AdNetworks() = default;
    virtual std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& unitId,
                                                               InterstitialEvents events) = 0;
    virtual std::unique_ptr<BannerAd> CreateBanner(const std::string& unitId, BannerSize size,
                                                   BannerEvents events) = 0;
    virtual VideoNetwork& Video() = 0;

    /// The run's networks, made by the start-up; null before it and after it ends.
    static AdNetworks* Current() { return s_current; }
    static void SetCurrent(AdNetworks* networks) { s_current = networks; }

private:
    static inline AdNetworks* s_current = nullptr;
};

/// How a full-page ad was closed: its close button or the back key.
enum class CloseBy { Button, BackKey };

/// What puts house ads on the screen; the game gives one drawn with its widget toolkit.
class AdPresenter {
public:
    virtual ~AdPresenter() = default;
    /// Shows a full page over everything; `closed` runs once, on the main loop, when it goes.
    virtual void ShowFullPage(const std::string& unitId, std::function<void(CloseBy)> closed) = 0;
    /// Takes the full page of that unit away without a closed call.
    virtual void RemoveFullPage(const std::string& unitId) = 0;
    virtual void SetBannerVisible(const std::string& unitId, BannerSize size, bool visible) = 0;
};

}  // namespace platform::online

/*
 * Serves banners, interstitials and videos that load after a delay and are drawn by a presenter. A
 * request goes through HouseAds::Load, which decides the fill at once and queues the answer on a
 * worker thread; the worker posts it to the asker's main loop, where the unit updates its flags
 * and tells the game. The units hold no locks and so must be used from that loop; the mutex guards
 * the worker's queue alone. Weak pointers tell late callbacks whether their unit or the networks
 * still exist.
 */
#include "platform/online/HouseAds.h"

#include <map>

#include "engine/core/Log.h"
#include "platform/Random.h"

namespace platform::online {

// The thread may enter Run before this constructor returns, so m_thread must stay the last member,
// after the mutex, conditions and flags it uses.
AdLoadWorker::AdLoadWorker() : m_thread([this] { Run(); }) {}

AdLoadWorker::~AdLoadWorker() {
    {
        // Set under the lock, so that Run cannot check m_stop, miss the change and sleep through
        // the notify.
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void AdLoadWorker::Schedule(std::chrono::milliseconds delay, engine::MainThreadQueue::Poster poster,
                            std::function<void()> done) {
    {
        const std::lock_guard lock(m_mutex);
        m_jobs.push_back({std::chrono::steady_clock::now() + delay, std::move(poster), std::move(done)});
    }
    m_wake.notify_all();
}

// An empty queue is not enough: Run takes a job out before posting it, and m_busy covers that gap.
void AdLoadWorker::WaitIdle() {
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
}

// Looks at the front job alone, so a short delay can be held up by a longer one ahead: with 500 ms
// asked at 0 and 100 ms asked at 50, the second is due at 150 but is posted after the first, at
// about 500.
void AdLoadWorker::Run() {
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        if (m_jobs.empty()) {
            m_idle.notify_all();
            m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
            continue;
        }
        // Loads keep their order; every one waits out its own delay from when it was asked.
        const auto due = m_jobs.front().due;
        // Schedule also notifies m_wake, but the predicate looks at m_stop alone, so the wait goes
        // on to the due time; true means stop.
        if (m_wake.wait_until(lock, due, [this] { return m_stop; })) break;
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_busy = true;
        lock.unlock();
        job.poster.Post(std::move(job.done));
        lock.lock();
        m_busy = false;
    }
    // Loads still waiting when the networks go are dropped with them.
    m_jobs.clear();
    // Lets a thread blocked in WaitIdle return, as no later pass of the loop will notify it.
    m_idle.notify_all();
}

namespace {

bool DecideFill() {
    const SettingsValues& settings = Settings::Get();
    switch (settings.adFill) {
        case AdFill::Always:
            return true;
        case AdFill::Never:
            return false;
        case AdFill::Ratio:
            return Random::Shared().RangeInt(0, 100) < settings.adFillPercent;
    }
    return false;
}

/// What every unit keeps: one load at a time, and `alive`, which events check so that a destroyed
/// unit hears nothing more.
class HouseUnit {
protected:
    HouseUnit(HouseAds& ads, std::string unitId)
        : m_ads(ads), m_networks(ads.Life()), m_unitId(std::move(unitId)) {}

    /// The networks went before the unit (the end of a run): nothing of theirs may be touched.
    bool NetworksGone() const { return m_networks.expired(); }

    /// `loaded` runs on the main loop with the unit's new state already set.
    void StartLoad(std::function<void(bool)> loaded) {
        // A request during a load is dropped without an event of its own.
        if (!m_alive || m_loading || NetworksGone()) return;
        m_loading = true;
        // The callback may use this because Load skips it once m_alive has expired.
        m_ads.Load(m_alive, [this, loaded = std::move(loaded)](bool filled) {
            m_loading = false;
            m_loaded = filled;
            engine::Log::Info("House ad ", m_unitId, filled ? " loaded" : " not filled");
            loaded(filled);
        });
    }

    HouseAds& m_ads;
    std::weak_ptr<void> m_networks;
    std::string m_unitId;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    bool m_loading = false;
    bool m_loaded = false;
};

class HouseInterstitial final : public InterstitialAd, private HouseUnit {
public:
    HouseInterstitial(HouseAds& ads, std::string unitId, InterstitialEvents events)
        : HouseUnit(ads, std::move(unitId)), m_events(std::move(events)) {}
    ~HouseInterstitial() override { Destroy(); }

    void Request() override {
        StartLoad([this](bool filled) {
            if (const auto& event = filled ? m_events.onLoaded : m_events.onFailedToLoad) event();
        });
    }
    bool IsLoaded() const override { return m_loaded; }
    void Show() override {
        if (!m_alive || !m_loaded || m_shown || NetworksGone()) return;
        // A load is good for one showing: another Show does nothing until a new Request has been
        // filled.
        m_loaded = false;
        m_shown = true;
        if (m_events.onOpening) m_events.onOpening();
        std::weak_ptr<void> alive = m_alive;
        m_ads.Presenter().ShowFullPage(m_unitId, [this, alive](CloseBy) {
            // alive is tested first, since m_shown cannot be read once the unit is gone.
            if (alive.expired() || !m_shown) return;
            m_shown = false;
            if (m_events.onClosed) m_events.onClosed();
        });
    }
    // Runs from the destructor too, so a second call must do nothing. Dropping m_alive silences
    // both a pending load and the page's close callback.
    void Destroy() override {
        if (!m_alive) return;
        if (m_shown && !NetworksGone()) m_ads.Presenter().RemoveFullPage(m_unitId);
        m_alive.reset();
        m_shown = m_loaded = m_loading = false;
    }

private:
    InterstitialEvents m_events;
    bool m_shown = false;
};

class HouseBanner final : public BannerAd, private HouseUnit {
public:
    HouseBanner(HouseAds& ads, std::string unitId, BannerSize size, BannerEvents events)
        : HouseUnit(ads, std::move(unitId)), m_size(size), m_events(std::move(events)) {}
    ~HouseBanner() override { Destroy(); }

    void Request() override {
        StartLoad([this](bool filled) {
            Apply();
            if (const auto& event = filled ? m_events.onLoaded : m_events.onFailedToLoad) event();
        });
    }
    bool IsLoaded() const override { return m_loaded; }
    void Show() override { SetWanted(true); }
    void Hide() override { SetWanted(false); }
    bool IsShown() const override { return m_shown; }
    void Destroy() override {
        if (!m_alive) return;
        // Must come before the reset, because SetWanted ignores a unit whose m_alive is gone.
        SetWanted(false);
        m_alive.reset();
    }

private:
    // A banner asked to show before it loads appears once it has.
    void SetWanted(bool wanted) {
        if (!m_alive) return;
        m_wanted = wanted;
        Apply();
    }
    // Show and Hide change one half of the condition and a finished load the other, so a reload
    // that is not filled hides a visible banner.
    void Apply() {
        const bool shown = m_wanted && m_loaded;
        if (shown == m_shown) return;
        m_shown = shown;
        if (!NetworksGone()) m_ads.Presenter().SetBannerVisible(m_unitId, m_size, shown);
    }

    BannerSize m_size;
    BannerEvents m_events;
    bool m_wanted = false;
    bool m_shown = false;
};

/// A video is a full page: closed with its button it counts as watched, with the back key as skipped.
class HouseVideo final : public VideoNetwork {
public:
    explicit HouseVideo(HouseAds& ads) : m_ads(ads) {}

    // Asking is what starts a load, so callers poll: the first call returns false, and after an
    // unfilled load the next call tries again.
    bool IsReady(const std::string& placement) override {
        Placement& state = m_placements[placement];
        if (!state.ready && !state.loading) {
            state.loading = true;
            m_ads.Load(m_alive, [this, placement](bool filled) {
                Placement& loaded = m_placements[placement];
                loaded.loading = false;
                loaded.ready = filled;
            });
        }
        return state.ready;
    }
    void Show(const std::string& placement, std::function<void(VideoResult)> done) override {
        Placement& state = m_placements[placement];
        std::weak_ptr<void> alive = m_alive;
        if (!state.ready) {
            // Reported on the main loop, as every other result is.
            engine::MainThreadQueue::Post([alive, done = std::move(done)] {
                if (!alive.expired() && done) done(VideoResult::Failed);
            });
            return;
        }
        // Spent before the page opens, so the next IsReady starts a fresh load.
        state.ready = false;
        m_ads.Presenter().ShowFullPage("video:" + placement, [alive, done = std::move(done)](CloseBy by) {
            if (!alive.expired() && done)
                done(by == CloseBy::Button ? VideoResult::Finished : VideoResult::Skipped);
        });
    }

private:
    struct Placement {
        bool loading = false;
        bool ready = false;
    };
    HouseAds& m_ads;
    std::map<std::string, Placement> m_placements;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace

// The video receives networks still under construction, so its constructor may store the reference
// but not use it; m_worker is built later.
HouseAds::HouseAds(AdPresenter& presenter)
    : m_presenter(presenter), m_video(std::make_unique<HouseVideo>(*this)) {}
// Members go in reverse order: the worker first, joining its thread, then the video, and m_life
// last.
HouseAds::~HouseAds() = default;

std::unique_ptr<InterstitialAd> HouseAds::CreateInterstitial(const std::string& unitId,
                                                             InterstitialEvents events) {
    return std::make_unique<HouseInterstitial>(*this, unitId, std::move(events));
}

std::unique_ptr<BannerAd> HouseAds::CreateBanner(const std::string& unitId, BannerSize size,
                                                 BannerEvents events) {
    return std::make_unique<HouseBanner>(*this, unitId, size, std::move(events));
}

void HouseAds::Load(const std::weak_ptr<void>& alive, std::function<void(bool)> done) {
    // Decided at the request, so changing the settings during the delay does not alter the answer.
    const bool filled = DecideFill();
    const auto delay = std::chrono::milliseconds(Settings::Get().adLoadDelayMs);
    m_worker.Schedule(delay, engine::MainThreadQueue::CurrentPoster(),
                      [alive, filled, done = std::move(done)] {
                          // Checked on the main loop, not on the worker, so a unit destroyed there
                          // cannot vanish between the test and the call.
                          if (!alive.expired()) done(filled);
                      });
}

}  // namespace platform::online

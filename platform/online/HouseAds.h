#pragma once
// The ad networks that ship: house ads. A load is decided on the main thread (fill from the
// settings, the run's random source for a ratio), finishes on a worker after the settings' delay
// and is handed to the main loop of the engine that asked; the presenter draws what is shown.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/core/MainThreadQueue.h"
#include "platform/Settings.h"
#include "platform/online/AdNetworks.h"

namespace platform::online {

/// One thread that waits out each load's delay and posts its result to the asking engine.
class AdLoadWorker {
public:
    AdLoadWorker();
    ~AdLoadWorker();
    AdLoadWorker(const AdLoadWorker&) = delete;
    AdLoadWorker& operator=(const AdLoadWorker&) = delete;

    void Schedule(std::chrono::milliseconds delay, engine::MainThreadQueue::Poster poster,
                  std::function<void()> done);
    /// Blocks until every scheduled load has been posted (tests use it instead of waiting).
    void WaitIdle();

private:
    struct Job {
        std::chrono::steady_clock::time_point due;
        engine::MainThreadQueue::Poster poster;
        std::function<void()> done;
    };
    void Run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Job> m_jobs;
    bool m_busy = false;
    bool m_stop = false;
    std::thread m_thread;
};

class HouseAds final : public AdNetworks {
public:
    /// `presenter` outlives the networks.
    explicit HouseAds(AdPresenter& presenter);
    ~HouseAds() override;

    std::unique_ptr<InterstitialAd> CreateInterstitial(const std::string& unitId,
                                                       InterstitialEvents events) override;
    std::unique_ptr<BannerAd> CreateBanner(const std::string& unitId, BannerSize size,
                                           BannerEvents events) override;
    VideoNetwork& Video() override { return *m_video; }

    /// Every load asked for so far has been handed to its main loop.
    void WaitForLoads() { m_worker.WaitIdle(); }

    /// Starts a load now: `done(filled)` runs on the current engine's main loop after the delay,
    /// unless `alive` has gone by then.
    void Load(const std::weak_ptr<void>& alive, std::function<void(bool)> done);
    AdPresenter& Presenter() { return m_presenter; }
    /// Expires when the networks go: a unit that outlives them touches nothing of theirs.
    std::weak_ptr<void> Life() const { return m_life; }

private:
    std::shared_ptr<int> m_life = std::make_shared<int>(0);
    AdPresenter& m_presenter;
    std::unique_ptr<VideoNetwork> m_video;
    AdLoadWorker m_worker;
};

}  // namespace platform::online

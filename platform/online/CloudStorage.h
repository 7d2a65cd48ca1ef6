#pragma once
// Cloud services: the dependency check and storage downloads. The interfaces answer later, on the
// main loop, so a networked service can stand behind them without touching the game. The embedded
// implementation reads its bucket from a folder or an http(s) URL and downloads on one worker thread.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "engine/core/MainThreadQueue.h"

namespace platform::online {

enum class DependencyStatus { Available, UnavailableOther };

enum class StorageErrorKind {
    None,
    ObjectNotFound,
    BucketNotFound,
    ProjectNotFound,
    QuotaExceeded,
    NotAuthenticated,
    NotAuthorized,
    RetryLimitExceeded,
    InvalidChecksum,
    Cancelled,
    Unknown,
};

enum class DownloadOutcome { Completed, Faulted, Cancelled };

struct DownloadResult {
    DownloadOutcome outcome = DownloadOutcome::Faulted;
    StorageErrorKind kind = StorageErrorKind::Unknown;  // None when completed
    std::string message;                                // for the log, never shown to the player
};

class CloudServices {
public:
    virtual ~CloudServices() = default;
    virtual void CheckDependencies(std::function<void(DependencyStatus)> done) = 0;
};

/// What a download must be to land in its local file. Anything else is a failure and leaves the
/// local file as it was.
struct DownloadRules {
    /// A longer body stops the transfer as soon as it passes the cap.
    std::size_t maxBytes = 2 * 1024 * 1024;
    /// Run on the worker over the finished download before it is moved into place: empty accepts
    /// it, any other text says why not (a body cut where the server gave no length, a bad picture).
    std::function<std::string(const std::string& path)> check;
};

class CloudStorage {
public:
    using Done = std::function<void(const DownloadResult&)>;
    virtual ~CloudStorage() = default;
    /// Downloads `remotePath` (relative to the bucket root) into `localPath` within `rules`;
    /// `done` runs on the main loop once, whatever the outcome.
    virtual void Download(const std::string& remotePath, const std::string& localPath, DownloadRules rules,
                          Done done) = 0;
    void Download(const std::string& remotePath, const std::string& localPath, Done done) {
        Download(remotePath, localPath, DownloadRules{}, std::move(done));
    }
};

/// Available once a bucket is configured; answers on the main loop.
class EmbeddedCloudServices final : public CloudServices {
public:
    explicit EmbeddedCloudServices(std::string bucket) : m_bucket(std::move(bucket)) {}
    void CheckDependencies(std::function<void(DependencyStatus)> done) override;

private:
    std::string m_bucket;
};

class EmbeddedCloudStorage final : public CloudStorage {
public:
    /// `bucket`: a folder or an http(s) URL. Local targets must lie inside `cacheFolder`.
    /// Made on the main thread: completions go to that thread's current main loop.
    EmbeddedCloudStorage(std::string bucket, std::string cacheFolder);
    /// Cancels what is under way and what waits, and joins the worker; every completion still
    /// posts (as cancelled unless it had finished), in the order the downloads were asked for.
    ~EmbeddedCloudStorage() override;
    EmbeddedCloudStorage(const EmbeddedCloudStorage&) = delete;
    EmbeddedCloudStorage& operator=(const EmbeddedCloudStorage&) = delete;

    /// Downloads run one at a time on one worker, started by the first one, and finish in the
    /// order they were asked for. A refused path answers at once, ahead of those waiting.
    void Download(const std::string& remotePath, const std::string& localPath, DownloadRules rules,
                  Done done) override;
    using CloudStorage::Download;

    /// The bucket-relative form of `remotePath`, or empty when it is absolute, climbs with "..",
    /// or is otherwise not a plain path inside the bucket.
    static std::string SafeObjectPath(const std::string& remotePath);
    /// Whether `localPath`, once normalised, names a file strictly inside `cacheFolder`.
    static bool InsideFolder(const std::string& localPath, const std::string& cacheFolder);

private:
    struct Job {
        std::string object;
        std::string target;
        DownloadRules rules;
        Done done;
    };

    void Work();
    DownloadResult Fetch(const Job& job) const;
    DownloadResult FetchFromFolder(const std::string& object, const std::string& temp, std::size_t maxBytes) const;
    DownloadResult FetchFromUrl(const std::string& object, const std::string& temp, std::size_t maxBytes) const;

    std::string m_bucket;
    std::string m_cacheFolder;
    bool m_isUrl = false;
    engine::MainThreadQueue::Poster m_poster;
    std::atomic<bool> m_cancel{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;    // under m_mutex
    bool m_stopping = false;   // under m_mutex
    std::thread m_worker;      // started by the first download
};

}  // namespace platform::online

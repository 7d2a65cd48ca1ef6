/*
 * Copies objects from a bucket, either a local folder or an http(s) URL, into files below a cache
 * folder. Download checks both paths on the calling thread and queues a job; a single worker
 * thread takes jobs in order, fetches each into a temporary file, checks it and renames it into
 * place. Results go back through the poster taken at construction, never by a direct call from the
 * worker. The mutex guards the queue and the stopping flag, while the atomic cancel flag is read
 * without it in the middle of a transfer.
 */
#include "platform/online/CloudStorage.h"

#include <curl/curl.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <system_error>

#include "engine/core/BoundedFile.h"
#include "engine/core/Log.h"
#include "platform/online/CurlReady.h"

namespace platform::online {

namespace fs = std::filesystem;

namespace {

// The prefix must be lower case and at the very start; any other bucket text is treated as a
// folder path.
bool IsUrl(const std::string& bucket) {
    return bucket.rfind("http://", 0) == 0 || bucket.rfind("https://", 0) == 0;
}

// The outcome follows from the kind, so a result of kind Cancelled cannot be reported as Faulted.
DownloadResult Failed(StorageErrorKind kind, std::string message) {
    const DownloadOutcome outcome =
        kind == StorageErrorKind::Cancelled ? DownloadOutcome::Cancelled : DownloadOutcome::Faulted;
    return {outcome, kind, std::move(message)};
}

// Beside the target, so the final rename stays on one file system; unique per download.
std::string TempPathFor(const std::string& target) {
    // Static and atomic, so separate storage objects fetching the same target still write to
    // different files: "a.png.part0", then "a.png.part1".
    static std::atomic<unsigned> counter{0};
    return target + ".part" + std::to_string(counter.fetch_add(1));
}

// True only for something strictly below the folder: "cache/Ads/a.png" is within "cache/Ads", but
// "cache/Ads" itself and "cache/Ads2/a.png" are not. Comparing components rather than text is what
// tells the last one apart. Both paths should be normalised first, since ".." is not resolved
// here.
bool IsWithin(const fs::path& inner, const fs::path& folder) {
    // "cache/Ads/" names the same folder as "cache/Ads".
    const fs::path outer = folder.has_filename() ? folder : folder.parent_path();
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
        if (i == inner.end() || *i != *o) return false;
    }
    return i != inner.end() && !i->empty();
}

// Purely textual: "." and ".." are folded without reading the disk, so the path need not exist and
// links are not followed.
fs::path Normalised(const std::string& path) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    return (ec ? fs::path(path) : absolute).lexically_normal();
}

StorageErrorKind KindForHttpStatus(long status) {
    switch (status) {
        case 401: return StorageErrorKind::NotAuthenticated;
        case 403: return StorageErrorKind::NotAuthorized;
        case 404: return StorageErrorKind::ObjectNotFound;
        case 429: return StorageErrorKind::QuotaExceeded;
        default: return StorageErrorKind::Unknown;
    }
}

StorageErrorKind KindForCurl(CURLcode code) {
    switch (code) {
        case CURLE_ABORTED_BY_CALLBACK: return StorageErrorKind::Cancelled;
        // The host is part of the bucket's URL, so a name that does not resolve is reported as a
        // missing bucket.
        case CURLE_COULDNT_RESOLVE_HOST: return StorageErrorKind::BucketNotFound;
        case CURLE_LOGIN_DENIED: return StorageErrorKind::NotAuthenticated;
        case CURLE_REMOTE_ACCESS_DENIED: return StorageErrorKind::NotAuthorized;
        default: return StorageErrorKind::Unknown;
    }
}

// Escapes each component by itself so that the slashes between them survive: "Ads/a b.png" becomes
// "Ads/a%20b.png".
std::string EncodedPath(CURL* curl, const std::string& object) {
    std::string out;
    for (const auto& part : fs::path(object)) {
        char* escaped = curl_easy_escape(curl, part.string().c_str(), 0);
        if (!out.empty()) out += '/';
        out += escaped ? escaped : "";
        curl_free(escaped);
    }
    return out;
}

struct Transfer {
    std::FILE* file = nullptr;
    const std::atomic<bool>* cancel = nullptr;
    std::size_t maxBytes = 0;
    std::size_t written = 0;
    bool overCap = false;
};

// Curl treats a return value other than the byte count as a write error and ends the transfer,
// which covers both the refusal and a short fwrite.
size_t WriteChunk(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    // Refused before it is written, so the file never holds more than the cap.
    if (bytes > transfer->maxBytes - transfer->written) {
        transfer->overCap = true;
        return 0;
    }
    const std::size_t wrote = std::fwrite(data, 1, bytes, transfer->file);
    transfer->written += wrote;
    return wrote;
}

std::string TooLarge(std::size_t maxBytes) {
    return "larger than " + std::to_string(maxBytes) + " bytes";
}

// A non-zero return makes curl stop with CURLE_ABORTED_BY_CALLBACK, which KindForCurl maps to
// Cancelled.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(user)->cancel->load() ? 1 : 0;
}

}  // namespace

void EmbeddedCloudServices::CheckDependencies(std::function<void(DependencyStatus)> done) {
    const DependencyStatus status = m_bucket.empty() ? DependencyStatus::UnavailableOther : DependencyStatus::Available;
    // Posted even though the status is already known, so the callback does not run inside this
    // call.
    engine::MainThreadQueue::Post([done = std::move(done), status] { done(status); });
}

// IsUrl reads the member because the parameter has been moved from by then, so m_bucket must stay
// declared before m_isUrl. The worker is not started until the first accepted download.
EmbeddedCloudStorage::EmbeddedCloudStorage(std::string bucket, std::string cacheFolder)
    : m_bucket(std::move(bucket)),
      m_cacheFolder(std::move(cacheFolder)),
      m_isUrl(IsUrl(m_bucket)),
      m_poster(engine::MainThreadQueue::CurrentPoster()) {
    if (m_isUrl) EnsureCurlReady();
}

EmbeddedCloudStorage::~EmbeddedCloudStorage() {
    // Set before the join so that a running transfer gives up early instead of being waited out.
    m_cancel.store(true);
    {
        // Taking the lock keeps the flag from changing between the worker's test of its wait
        // condition and its going to sleep, where the wake-up would be lost.
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    if (m_worker.joinable()) m_worker.join();
}

// Returns the cleaned relative path, or an empty string for a refusal: "Ads//./a.png" gives
// "Ads/a.png".
std::string EmbeddedCloudStorage::SafeObjectPath(const std::string& remotePath) {
    if (remotePath.empty() || remotePath.find('\\') != std::string::npos ||
        remotePath.find('\0') != std::string::npos) {
        return {};
    }
    const fs::path path(remotePath);
    if (path.is_absolute() || path.has_root_path()) return {};
    // Tested before normalising, which would fold "a/../b" into "b" and hide the "..".
    for (const auto& part : path) {
        if (part == "..") return {};
    }
    const fs::path normal = path.lexically_normal();
    // A name ending in a slash, such as "Ads/", denotes a folder and not an object.
    if (normal.empty() || normal == "." || !normal.has_filename()) return {};
    return normal.generic_string();
}

bool EmbeddedCloudStorage::InsideFolder(const std::string& localPath, const std::string& cacheFolder) {
    if (localPath.empty() || cacheFolder.empty()) return false;
    return IsWithin(Normalised(localPath), Normalised(cacheFolder));
}

void EmbeddedCloudStorage::Download(const std::string& remotePath, const std::string& localPath, DownloadRules rules,
                                    Done done) {
    const std::string object = SafeObjectPath(remotePath);
    const bool localOk = InsideFolder(localPath, m_cacheFolder) && fs::path(localPath).has_filename();
    if (object.empty() || !localOk) {
        engine::Log::Warning("# download refused, path outside the bucket or the cache : ", remotePath, " -> ", localPath);
        const DownloadResult refused = Failed(StorageErrorKind::NotAuthorized, "path outside the bucket or the cache");
        // A refusal is posted like any other result, so the caller never gets its callback before
        // Download returns.
        m_poster.Post([done = std::move(done), refused] { done(refused); });
        return;
    }
    const std::string target = Normalised(localPath).string();
    {
        const std::lock_guard lock(m_mutex);
        m_jobs.push_back({object, target, std::move(rules), std::move(done)});
        // Started under the lock; the new thread blocks on the same mutex until the job is queued
        // and the lock released.
        if (!m_worker.joinable()) m_worker = std::thread([this] { Work(); });
    }
    m_wake.notify_one();
}

void EmbeddedCloudStorage::Work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        // Wakes for work or for shutdown. The queue is drained first, so the thread ends only when
        // it is both stopping and empty.
        m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
        // Once stopping, what still waits is answered as cancelled, so every caller hears back.
        if (m_jobs.empty()) return;
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        // The fetch runs unlocked so that Download can go on queueing jobs during a long transfer.
        lock.unlock();
        const DownloadResult result =
            m_cancel.load() ? Failed(StorageErrorKind::Cancelled, "cancelled") : Fetch(job);
        m_poster.Post([done = std::move(job.done), result] { done(result); });
        lock.lock();
    }
}

// The target is replaced only by the final rename, after the size cap and the caller's check have
// passed, so a failure at any step leaves an earlier copy in place.
DownloadResult EmbeddedCloudStorage::Fetch(const Job& job) const {
    const std::string& target = job.target;
    std::error_code ec;
    fs::create_directories(fs::path(target).parent_path(), ec);
    const std::string temp = TempPathFor(target);
    DownloadResult result = m_isUrl ? FetchFromUrl(job.object, temp, job.rules.maxBytes)
                                    : FetchFromFolder(job.object, temp, job.rules.maxBytes);
    // Catches a cancel that arrived just as the transfer completed.
    if (result.outcome == DownloadOutcome::Completed && m_cancel.load()) {
        result = Failed(StorageErrorKind::Cancelled, "cancelled");
    }
    if (result.outcome == DownloadOutcome::Completed && job.rules.check) {
        // Runs on the worker thread against the temporary file; a non-empty answer is the reason
        // for rejecting it.
        if (std::string problem = job.rules.check(temp); !problem.empty()) {
            result = Failed(StorageErrorKind::InvalidChecksum, job.object + ": " + problem);
        }
    }
    if (result.outcome == DownloadOutcome::Completed) {
        fs::rename(temp, target, ec);
        if (ec) result = Failed(StorageErrorKind::Unknown, "cannot move the download into place: " + ec.message());
    }
    // Failed and cancelled downloads both clean up here, so the fetch functions may return early
    // and leave a partial file behind.
    if (result.outcome != DownloadOutcome::Completed) fs::remove(temp, ec);
    return result;
}

DownloadResult EmbeddedCloudStorage::FetchFromFolder(const std::string& object, const std::string& temp,
                                                     std::size_t maxBytes) const {
    std::error_code ec;
    const fs::path root = Normalised(m_bucket);
    if (!fs::is_directory(root, ec)) return Failed(StorageErrorKind::BucketNotFound, "no bucket folder " + root.string());
    const fs::path source = (root / object).lexically_normal();
    // A link inside the bucket may still point out of it.
    const fs::path real = fs::weakly_canonical(source, ec);
    // The root is resolved too; otherwise a bucket folder that is itself reached through a link
    // would seem not to contain its own objects.
    if (ec || !IsWithin(real, fs::weakly_canonical(root, ec))) {
        return Failed(StorageErrorKind::NotAuthorized, "object outside the bucket: " + object);
    }
    if (!fs::exists(real, ec)) return Failed(StorageErrorKind::ObjectNotFound, "no object " + object);
    const engine::BoundedFile::Result read = engine::BoundedFile::Read(real.string(), maxBytes);
    if (!read.Ok()) return Failed(StorageErrorKind::Unknown, object + ": " + read.error);
    if (m_cancel.load()) return Failed(StorageErrorKind::Cancelled, "cancelled");
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(read.bytes.data(), static_cast<std::streamsize>(read.bytes.size()));
    // Closed before the test, because the last buffered bytes may fail to reach the disk only at
    // this point.
    out.close();
    if (!out) return Failed(StorageErrorKind::Unknown, "cannot write " + temp);
    return {DownloadOutcome::Completed, StorageErrorKind::None, {}};
}

// Curl handle and file are owned locally, so every return releases them, and the file is closed
// before Fetch checks or renames it.
DownloadResult EmbeddedCloudStorage::FetchFromUrl(const std::string& object, const std::string& temp,
                                                  std::size_t maxBytes) const {
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) return Failed(StorageErrorKind::Unknown, "curl_easy_init failed");
    const std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::fopen(temp.c_str(), "wb"), &std::fclose);
    if (!file) return Failed(StorageErrorKind::Unknown, "cannot write " + temp);
    const std::string base = m_bucket.back() == '/' ? m_bucket : m_bucket + '/';
    const std::string url = base + EncodedPath(curl.get(), object);
    Transfer transfer{file.get(), &m_cancel, maxBytes};
    curl_easy_setopt(curl.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl.get(), CURLOPT_WRITEFUNCTION, &WriteChunk);
    curl_easy_setopt(curl.get(), CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl.get(), CURLOPT_XFERINFOFUNCTION, &Progress);
    curl_easy_setopt(curl.get(), CURLOPT_XFERINFODATA, &transfer);
    // Progress is off by default in curl; without this line the callback would not run and a
    // cancel would go unnoticed.
    curl_easy_setopt(curl.get(), CURLOPT_NOPROGRESS, 0L);
    // Keeps curl from using signals for timeouts, which do not suit a transfer on a worker thread.
    curl_easy_setopt(curl.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are followed, so the target of each is held to http and https as well.
    curl_easy_setopt(curl.get(), CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(curl.get(), CURLOPT_LOW_SPEED_LIMIT, 1L);  // a stalled server ends the download
    curl_easy_setopt(curl.get(), CURLOPT_LOW_SPEED_TIME, 60L);
    // A declared length over the cap is refused before the body comes.
    curl_easy_setopt(curl.get(), CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));
    // Makes curl fail on a status of 400 or more instead of saving the error page as the object.
    curl_easy_setopt(curl.get(), CURLOPT_FAILONERROR, 1L);
    const CURLcode code = curl_easy_perform(curl.get());
    long status = 0;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &status);
    // The status test also catches a 3xx that curl did not follow, which counts as success for
    // curl itself.
    if (code == CURLE_HTTP_RETURNED_ERROR || status >= 300) {
        return Failed(KindForHttpStatus(status), url + ": HTTP " + std::to_string(status));
    }
    // Must come before the general test: a chunk refused by WriteChunk reaches this point as a
    // plain write error, which would hide the real reason.
    if (transfer.overCap || code == CURLE_FILESIZE_EXCEEDED) return Failed(StorageErrorKind::Unknown, url + ": " + TooLarge(maxBytes));
    if (code != CURLE_OK) return Failed(KindForCurl(code), url + ": " + curl_easy_strerror(code));
    // Curl already refuses a body shorter than its Content-Length; this keeps the rule in sight.
    curl_off_t declared = -1;
    curl_easy_getinfo(curl.get(), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &declared);
    // The length is -1 when the server declares none, and the comparison is then skipped. With
    // 5000 declared and 4200 written, the download fails.
    if (declared >= 0 && static_cast<std::size_t>(declared) != transfer.written) {
        return Failed(StorageErrorKind::Unknown, url + ": " + std::to_string(transfer.written) + " of " +
                                                     std::to_string(declared) + " bytes");
    }
    if (status < 200) return Failed(KindForHttpStatus(status), url + ": HTTP " + std::to_string(status));
    // Flushed explicitly because the close in the deleter discards its result, and a full disk
    // would go unreported.
    if (std::fflush(file.get()) != 0) return Failed(StorageErrorKind::Unknown, "cannot write " + temp);
    return {DownloadOutcome::Completed, StorageErrorKind::None, {}};
}

}  // namespace platform::online

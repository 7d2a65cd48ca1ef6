/*
 * Brings up the cloud services after a dependency check and fetches promotion pictures into a
 * local folder. InitSetup runs the check; once it answers Available, the analytics identity is
 * set, m_bInitialized goes up and the queued downloads start. Until then DownloadAdsImage only
 * queues the names it accepts; afterwards it hands them to the storage, whose answer ends in
 * OnDownloaded. SetServices has to come first, since the check and the downloads work on the
 * pointers it stores.
 */
#include "services/FireBaseManager.h"

#include <filesystem>
#include <system_error>

#include "base/Global.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "persistence/DataManager.h"
#include "platform/online/Analytics.h"
#include "platform/online/CloudStorage.h"
#include "services/AnalyticsHelper.h"

using engine::Log;
using platform::online::DependencyStatus;
using platform::online::DownloadOutcome;
using platform::online::DownloadResult;
using platform::online::StorageErrorKind;

namespace {

// The cloud analytics service's standard names.
constexpr const char* kUserPropertySignUpMethod = "sign_up_method";
constexpr const char* kParameterLevel = "level";
constexpr std::int64_t kMinimumSessionMs = 10'000;
// Both session values are in milliseconds: 30 * 60'000 is 1'800'000, which is 30 minutes.
constexpr std::int64_t kSessionTimeoutMs = 30 * 60'000;

const char* StatusText(DependencyStatus status) {
    return status == DependencyStatus::Available ? "Available" : "UnavailableOther";
}

// A picture is kept only once it decodes whole within the limits, checked on the download worker.
platform::online::DownloadRules PictureRules() {
    const engine::PictureLimits limits;
    // The limits are captured by value because the check runs after this function has returned.
    return {limits.maxBytes, [limits](const std::string& path) { return engine::Texture::DecodeOnWorker(path, limits).error; }};
}

}  // namespace

void FireBaseManager::InitSetup(bool bSignedIn) {
    // A check that ended without Available clears m_bChecking and leaves m_bInitialized false, so
    // a later call may try again.
    if (m_bInitialized || m_bChecking) return;
    Log::Info("> FireBase InitSetup : ", bSignedIn ? "True" : "False");
    if (!s_services) {
        Log::Error("# FireBase : no cloud services in this run");
        return;
    }
    // The level when the set-up started, whatever the player does while the check runs.
    const int level = DataManager::instance()->LEVEL();
    // Raised before the call, so that an answer given at once would still leave it cleared.
    m_bChecking = true;
    const engine::Ref<FireBaseManager> self(this);
    s_services->CheckDependencies([self, bSignedIn, level](DependencyStatus status) {
        if (!self) return;
        self->m_bChecking = false;
        if (status != DependencyStatus::Available) {
            Log::Error("# Could not resolve all Firebase dependencies: ", StatusText(status));
            return;
        }
        // The order matters: retryDownloadAdsImage goes through DownloadAdsImage, which would put
        // every name back in the queue if m_bInitialized were still false.
        self->InitializeFirebase(bSignedIn, level);
        self->m_bInitialized = true;
        self->retryDownloadAdsImage();
    });
}

void FireBaseManager::InitializeFirebase(bool bSignedIn, int level) {
    platform::Analytics* analytics = AnalyticsHelper::Service();
    // Without analytics only the identity is skipped; InitSetup still marks the set-up as done and
    // the downloads go ahead.
    if (!analytics) return;
    analytics->SetCollectionEnabled(true);
    analytics->SetUserProperty(kUserPropertySignUpMethod, bSignedIn ? "Google" : "Device");
    analytics->SetUserId(bSignedIn ? DataManager::instance()->GOOGLE_USER_NAME() : DataManager::USER_DEVICE_ID());
    analytics->SetUserProperty(kParameterLevel, std::to_string(level));
    analytics->SetMinimumSessionDuration(kMinimumSessionMs);
    analytics->SetSessionTimeout(kSessionTimeoutMs);
}

bool FireBaseManager::DownloadAdsImage(const std::string& file, int selector) {
    // Only the promotion table names what lands in the cache.
    if (!IsPromotionFile || !IsPromotionFile(file)) {
        Log::Warning("# Ads download refused, not a promotion picture : ", file);
        return false;
    }
    if (!m_bInitialized) {
        // A name already queued keeps its first selector: asking for one file with 0 and then with
        // 2 leaves 0.
        if (m_mapDownload.emplace(file, selector).second) Log::Info("> Add Ads image to download List: ", file);
        return false;
    }
    if (!s_storage) return false;
    // With "a.png", selector 0 gives "Ad_Center/a.png" and selector 3 gives "Ad_Top/a.png"; both
    // are stored locally under the same name.
    const std::string remote = (selector == 0 ? "Ad_Center/" : "Ad_Top/") + file;
    const std::string& folder = Global::instance()->PATH_ADS;
    // Joined without a separator, so PATH_ADS has to end with one.
    const std::string local = folder + file;
    Log::Info("> Start download Ads image [", remote, "] : ", local);
    std::error_code ec;
    // The error_code overloads report a file system failure without throwing, and the request goes
    // on to the storage either way.
    if (!std::filesystem::is_directory(folder, ec)) std::filesystem::create_directories(folder, ec);
    const engine::Ref<FireBaseManager> self(this);
    // The name and selector are copied into the callback, as the caller's string may be gone when
    // the answer comes.
    s_storage->Download(remote, local, PictureRules(), [self, file, selector](const DownloadResult& result) {
        if (self) self->OnDownloaded(file, selector, result);
    });
    return true;
}

void FireBaseManager::OnDownloaded(const std::string& file, int selector, const DownloadResult& result) {
    if (result.outcome != DownloadOutcome::Completed) {
        Log::Warning("> Ads download Failed[", file, "] : ", FirebaseStorageException(result));
        // Failures of both picture kinds are reported here, while a success is announced only for
        // a top picture. Nothing is queued again by this class.
        if (OnAdsDownloadFailed) OnAdsDownloadFailed(file, selector);
        return;
    }
    if (selector != 0 && OnTopAdsDownloaded) OnTopAdsDownloaded(selector);
    Log::Info("> Ads downloaded : ", file, ", ", selector);
}

void FireBaseManager::retryDownloadAdsImage() {
    if (m_mapDownload.empty()) return;
    // Taken out first: a download started here must not find its own entry still queued.
    const std::map<std::string, int> queued = std::move(m_mapDownload);
    // A moved-from map is valid but its content is unspecified, so only this call makes it surely
    // empty.
    m_mapDownload.clear();
    // Runs in file name order, not in the order of the requests.
    for (const auto& [file, selector] : queued) DownloadAdsImage(file, selector);
}

std::string FireBaseManager::FirebaseStorageException(const DownloadResult& error) {
    // There is no default, so a compiler can warn when a new kind has no text; a value without a
    // case gives the empty string.
    switch (error.kind) {
        case StorageErrorKind::ObjectNotFound: return "Object Not Found";
        case StorageErrorKind::BucketNotFound: return "Bucket Not Found";
        case StorageErrorKind::ProjectNotFound: return "Project Not Found";
        case StorageErrorKind::QuotaExceeded: return "Quota Exceeded";
        case StorageErrorKind::NotAuthenticated: return "Not Authenticated";
        case StorageErrorKind::NotAuthorized: return "Not Authorized";
        case StorageErrorKind::RetryLimitExceeded: return "Retry Exceeded";
        case StorageErrorKind::InvalidChecksum: return "Invalid Checksum";
        case StorageErrorKind::Cancelled: return "Canceled";
        case StorageErrorKind::Unknown: return "Error Unknown";
        case StorageErrorKind::None: break;
    }
    return {};
}

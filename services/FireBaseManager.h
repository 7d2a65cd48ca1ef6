#pragma once
// The cloud set-up (dependency check, analytics identity) and the promotion pictures' downloads
// into the local picture cache. Downloads asked for before the set-up wait in a list.
#include <functional>
#include <map>
#include <string>

#include "base/SingletonComponent.h"

namespace platform::online {
class CloudServices;
class CloudStorage;
struct DownloadResult;
}  // namespace platform::online

class FireBaseManager : public SingletonComponent<FireBaseManager> {
public:
    /// The run's cloud services, set by the start-up; without them the set-up never completes.
    static void SetServices(platform::online::CloudServices* services, platform::online::CloudStorage* storage) {
        s_services = services;
        s_storage = storage;
    }

    /// What the downloads need from the manager of the promotion pictures above this one: which
    /// names may land in the cache (none while unset), and who hears that a top picture arrived.
    static inline std::function<bool(const std::string&)> IsPromotionFile;
    static inline std::function<void(int)> OnTopAdsDownloaded;
    /// Who hears that a picture did not arrive (file name, row selector), so it is asked for again.
    static inline std::function<void(const std::string&, int)> OnAdsDownloadFailed;

    /// Starts the cloud and analytics set-up once sign-in has been tried (or is unavailable).
    void InitSetup(bool bSignedIn);
    /// Selector 0: a centre picture from "Ad_Center/"; any other: the top picture of that row
    /// from "Ad_Top/", whose arrival CommonManager hears of. Only a whole picture within the picture
    /// limits lands in the cache; anything else is a failed download. False when it was queued (or refused).
    bool DownloadAdsImage(const std::string& file, int selector);
    /// Starts every queued download, then forgets the queue.
    void retryDownloadAdsImage();
    /// The log text of a failed download's storage error kind; empty for none.
    static std::string FirebaseStorageException(const platform::online::DownloadResult& error);
    /// The analytics identity and session rules, once the dependency check said "available".
    void InitializeFirebase(bool bSignedIn, int level);

    bool m_bInitialized = false;
    /// Asked for before the set-up: file name to row selector, each name once.
    std::map<std::string, int> m_mapDownload;

private:
    void OnDownloaded(const std::string& file, int selector, const platform::online::DownloadResult& result);

    bool m_bChecking = false;  // one dependency check at a time, so the identity is set once
    static inline platform::online::CloudServices* s_services = nullptr;
    static inline platform::online::CloudStorage* s_storage = nullptr;
};

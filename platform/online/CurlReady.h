#pragma once
// libcurl's global set-up, done once for every user in the program: two separate once-guards
// could still run it twice at the same time from two threads, which libcurl does not allow.
#include <curl/curl.h>

#include <mutex>

namespace platform::online {

inline void EnsureCurlReady() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace platform::online

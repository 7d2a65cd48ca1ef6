#pragma once
// What the phone would tell the game about itself: screen, language and country of the process
// locale, model and OS text, the persistent data folder, the link opener, reachability, memory,
// the display mode and sleep wishes, the installed-app query.
#include <optional>
#include <string>
#include <vector>

namespace platform {

/// The desktop programs the link opener runs; tests put stand-ins here.
struct LinkPrograms {
    std::string query = "xdg-mime";  // "query default x-scheme-handler/<scheme>" names the handler
    std::string open = "xdg-open";
};

class Device {
public:
    /// Language and country from the process locale (LC_ALL, LC_MESSAGES, LANG), unless overridden.
    static void Init(const std::string& dataFolder);

    /// English name of the system language ("English", "Korean", "French", ...).
    static const std::string& SystemLanguage();
    static void SetSystemLanguage(const std::string& name);
    /// Two-letter country of the locale ("KR"), empty when the locale names none.
    static const std::string& CountryCode();
    static void SetCountryCode(const std::string& code);

    static std::string Model();
    static std::string OperatingSystem();

    /// The persistent data folder (created on Init).
    static const std::string& DataFolder();
    /// $XDG_DATA_HOME/crumbala, else ~/.local/share/crumbala.
    static std::string DefaultDataFolder();

    /// Opens a "market://", "http://", "https://" or "mailto:" link with xdg-open when the desktop
    /// has a handler for its scheme; in record mode (tests, headless runs) only remembers it. Other
    /// schemes and links holding control characters are refused with a log line: false.
    static bool OpenURL(const std::string& url);
    static void SetRecordLinks(bool record);
    /// The links accepted since Init, in order.
    static const std::vector<std::string>& OpenedLinks();
    /// The scheme ("market", "http", "https", "mailto") of a link the opener takes, else empty and
    /// a log line saying why.
    static std::string LinkScheme(const std::string& url);
    static void SetLinkPrograms(LinkPrograms programs);
    /// Blocks until every link handed to the desktop has been asked about and its opener has exited.
    static void WaitForLinkOpeners();

    /// Keeps the display from dimming or sleeping. An SDL window already holds the desktop's screen
    /// saver off while it is open, so on a desktop this only records the wish.
    static void SetNeverSleep(bool never);
    static bool NeverSleep();

    /// A display mode the game asks for: a window of that size, or the whole screen.
    struct DisplayMode {
        int width = 0;
        int height = 0;
        bool fullScreen = false;
        bool operator==(const DisplayMode&) const = default;
    };
    /// Records the mode for the window's owner; the desktop window opens at 360 x 640 already.
    static void SetResolution(const DisplayMode& mode);
    /// The last mode asked for since Init, if any.
    static std::optional<DisplayMode> Resolution();

    /// Whether the app of that package id ("com.maker.app") can be launched here: a desktop entry
    /// "<id>.desktop" in the applications folder of $XDG_DATA_HOME or of a $XDG_DATA_DIRS entry.
    /// A folder that cannot be searched stops the query with its reason in `error`: false.
    static bool HasLaunchEntry(const std::string& packageId, std::string& error);

    static bool IsNetworkReachable();
    static void SetNetworkReachable(bool reachable);
    /// Resident memory of this process in bytes.
    static long long ProcessMemoryBytes();

    /// Maps a locale ("fr_FR.UTF-8") to a language name and a country code.
    static std::string LanguageOfLocale(const std::string& locale);
    static std::string CountryOfLocale(const std::string& locale);
};

}  // namespace platform

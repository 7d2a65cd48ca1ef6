#include "platform/device/Device.h"

#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "engine/core/Log.h"

extern char** environ;

namespace platform {
namespace {

struct DeviceState {
    std::string language = "English";
    std::string country;
    std::string dataFolder;
    bool recordLinks = false;
    bool reachable = true;
    std::vector<std::string> links;
};

DeviceState& State() {
    static DeviceState state;
    return state;
}

std::string ProcessLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* value = std::getenv(name); value && *value) return value;
    }
    return "C";
}

}  // namespace

std::string Device::LanguageOfLocale(const std::string& locale) {
    static const std::map<std::string, std::string> names{
        {"en", "English"}, {"ko", "Korean"},  {"ja", "Japanese"},   {"de", "German"},
        {"fr", "French"},  {"zh", "Chinese"}, {"es", "Spanish"},    {"it", "Italian"},
        {"pt", "Portuguese"}, {"ru", "Russian"}, {"nl", "Dutch"}, {"pl", "Polish"},
    };
    const std::string code = locale.substr(0, locale.find_first_of("_.@"));
    const auto it = names.find(code);
    return it != names.end() ? it->second : (code == "C" || code == "POSIX" || code.empty() ? "English" : "Unknown");
}

std::string Device::CountryOfLocale(const std::string& locale) {
    const auto underscore = locale.find('_');
    if (underscore == std::string::npos) return {};
    const std::string country = locale.substr(underscore + 1, locale.find_first_of(".@", underscore) - underscore - 1);
    if (country.size() != 2) return {};
    return country;
}

void Device::Init(const std::string& dataFolder) {
    DeviceState& state = State();
    state = DeviceState{};  // a new run: no links opened, reachable, links opened for real
    const std::string locale = ProcessLocale();
    state.language = LanguageOfLocale(locale);
    state.country = CountryOfLocale(locale);
    state.dataFolder = dataFolder.empty() ? DefaultDataFolder() : dataFolder;
    std::error_code ec;
    std::filesystem::create_directories(state.dataFolder, ec);
    if (ec) engine::Log::Error("# cannot create data folder ", state.dataFolder, " : ", ec.message());
}

const std::string& Device::SystemLanguage() { return State().language; }
void Device::SetSystemLanguage(const std::string& name) { State().language = name; }
const std::string& Device::CountryCode() { return State().country; }
void Device::SetCountryCode(const std::string& code) { State().country = code; }

std::string Device::Model() {
    utsname info{};
    if (uname(&info) != 0) return "Unknown";
    return std::string(info.machine) + " " + info.nodename;
}

std::string Device::OperatingSystem() {
    utsname info{};
    if (uname(&info) != 0) return "Unknown";
    return std::string(info.sysname) + " " + info.release;
}

const std::string& Device::DataFolder() { return State().dataFolder; }

std::string Device::DefaultDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/crumbala";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/crumbala";
    return ".crumbala";
}

void Device::OpenURL(const std::string& url) {
    DeviceState& state = State();
    state.links.push_back(url);
    if (state.recordLinks) return;
    // The link goes to xdg-open as one argument; no shell ever sees it.
    pid_t pid = 0;
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
        engine::Log::Warning("# cannot open link (xdg-open missing)");
        return;
    }
    // Reap it in the background so no zombie is left.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
}

void Device::SetRecordLinks(bool record) { State().recordLinks = record; }
const std::vector<std::string>& Device::OpenedLinks() { return State().links; }

bool Device::IsNetworkReachable() { return State().reachable; }
void Device::SetNetworkReachable(bool reachable) { State().reachable = reachable; }

long long Device::ProcessMemoryBytes() {
    std::ifstream statm("/proc/self/statm");
    long long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) return 0;
    return resident * sysconf(_SC_PAGESIZE);
}

}  // namespace platform

/*
 * Holds one process-wide record of what the game asks about its host: locale, data folder, display
 * and sleep wishes, reachability and links. Init resets that record and derives language, country
 * and folder from the environment; the setters then override single fields. A link is checked by
 * LinkScheme, remembered and logged, then, unless record mode is on, handed to a detached thread
 * that asks the desktop for a handler and runs the opener. The record has no lock, so that thread
 * gets its own copies; what it shares is the worker count, which has a mutex.
 */
#include "platform/device/Device.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/core/Log.h"

// Passed to posix_spawnp, so that a program run from here inherits this process's environment.
extern char** environ;

namespace platform {
namespace {

// These defaults are also what Init resets to before it reads the locale.
struct DeviceState {
    std::string language = "English";
    std::string country;
    std::string dataFolder;
    bool recordLinks = false;
    bool reachable = true;
    bool neverSleep = false;
    std::optional<Device::DisplayMode> resolution;
    std::vector<std::string> links;
    LinkPrograms linkPrograms;
};

// Built on the first call, so setters and getters work before Init too.
DeviceState& State() {
    static DeviceState state;
    return state;
}

std::string ProcessLocale() {
    // The first variable that is set and not empty wins: an empty LC_ALL with LANG=ko_KR.UTF-8
    // gives the latter.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* value = std::getenv(name); value && *value) return value;
    }
    return "C";
}

struct KnownScheme {
    const char* name;
    bool slashes;  // "market://x", not "market:x"
};
// LinkScheme compares a lowercased prefix with these names, so a new entry must be lower case.
constexpr std::array<KnownScheme, 4> kLinkSchemes{
    {{"market", true}, {"http", true}, {"https", true}, {"mailto", false}}};

// C0 controls, DEL, and the C1 controls as UTF-8 (C2 80..C2 9F): none belongs in a link, and a
// line break in one could forge lines in the log or the handler's arguments.
std::optional<std::size_t> ControlCharacterAt(const std::string& url, std::size_t from = 0) {
    for (std::size_t i = from; i < url.size(); ++i) {
        const auto byte = static_cast<unsigned char>(url[i]);
        const bool c1 =
            byte == 0xC2 && i + 1 < url.size() && (static_cast<unsigned char>(url[i + 1]) & 0xE0) == 0x80;
        if (byte < 0x20 || byte == 0x7F || c1) return i;
    }
    return std::nullopt;
}

// The link as one log line: control bytes as \xNN.
std::string Printable(const std::string& url) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    std::size_t from = 0;
    // Each pass copies the text before the next control, escapes the control and goes on behind
    // it, so a line feed between a and b comes out as a\x0Ab.
    for (std::optional<std::size_t> at; (at = ControlCharacterAt(url, from));) {
        const std::size_t i = *at;
        // ControlCharacterAt reports a C2 only as the start of a two-byte control, so the second
        // byte exists and is escaped with it.
        const std::size_t width = static_cast<unsigned char>(url[i]) == 0xC2 ? 2 : 1;
        out += url.substr(from, i - from);
        for (std::size_t k = i; k < i + width; ++k) {
            const auto byte = static_cast<unsigned char>(url[k]);
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        }
        from = i + width;
    }
    return out + url.substr(from);
}

struct Ran {
    bool started = false;
    int exitCode = -1;  // -1 when it did not exit normally
    std::string output;
};

// Runs a program found on PATH with this argument vector (no shell reads it) and waits for it.
// Its input is /dev/null; its output is read back when asked for, else left on ours.
Ran RunProgram(const std::vector<std::string>& args, bool readOutput) {
    // The pointers refer to the strings in args, which must not be empty: its first entry names
    // the program. The closing null ends the vector for the child.
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::array<int, 2> pipeEnds{-1, -1};
    if (readOutput) {
        // Close-on-exec keeps the pipe out of programs that other workers spawn meanwhile; one
        // holding the write end would delay the end of file here. The dup2 copy on the child's
        // stdout does not carry the flag.
        if (pipe2(pipeEnds.data(), O_CLOEXEC) != 0) {
            posix_spawn_file_actions_destroy(&actions);
            return {};
        }
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = 0;
    Ran ran;
    // posix_spawnp returns the error number itself and 0 on success.
    ran.started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (readOutput) {
        // Our copy of the write end must go before reading, or read would never see the end of the
        // output.
        close(pipeEnds[1]);
        std::array<char, 256> chunk{};
        ssize_t got = 0;
        // Reading comes before waitpid: a child blocked on a full pipe would never exit.
        while (ran.started && (got = read(pipeEnds[0], chunk.data(), chunk.size())) > 0) {
            ran.output.append(chunk.data(), static_cast<std::size_t>(got));
        }
        close(pipeEnds[0]);
    }
    // With no child, pid is still 0, and waitpid would take that as any child of this process
    // group.
    if (!ran.started) return ran;
    int status = 0;
    // A signal may interrupt the wait; trying again makes sure the child is reaped and status is
    // filled.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    ran.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ran;
}

// Link workers still running, so a test (or a careful shutdown) can wait for them. Shared with
// each worker: a worker that outlives main still finds it.
struct LinkWorkers {
    std::mutex mutex;
    std::condition_variable idle;
    int running = 0;
};

const std::shared_ptr<LinkWorkers>& Workers() {
    static const std::shared_ptr<LinkWorkers> workers = std::make_shared<LinkWorkers>();
    return workers;
}

template <class F>
void RunLinkWorker(F work) {
    std::shared_ptr<LinkWorkers> workers = Workers();
    {
        const std::lock_guard lock(workers->mutex);
        // Counted before the thread starts, so WaitForLinkOpeners called right after OpenURL
        // already sees this worker.
        ++workers->running;
    }
    // The lambda owns its copy of the counter and of work. An exception leaving work would end the
    // program, as in any std::thread.
    std::thread([workers, work = std::move(work)] {
        work();
        const std::lock_guard lock(workers->mutex);
        // Only the last worker wakes the waiters: with two running, the first to finish leaves 1
        // and notifies nobody.
        if (--workers->running == 0) workers->idle.notify_all();
    }).detach();
}

// The desktop's handler for links of the scheme, empty when it has none.
std::string SchemeHandler(const std::string& scheme, const LinkPrograms& programs, bool& asked) {
    // The answer is a line of text whose trailing newline is trimmed below. A failed exit counts
    // as no handler, while asked tells that case from a query program that could not be started.
    const Ran ran = RunProgram({programs.query, "query", "default", "x-scheme-handler/" + scheme}, true);
    asked = ran.started;
    std::string handler = ran.exitCode == 0 ? ran.output : std::string();
    while (!handler.empty() && std::isspace(static_cast<unsigned char>(handler.back()))) handler.pop_back();
    return handler;
}

// Runs on a worker thread and so stays away from State(). OpenURL has already returned true by
// now, which leaves the log as the one place a failure shows.
void OpenOnDesktop(const std::string& url, const std::string& scheme, const LinkPrograms& programs) {
    const auto fail = [&](const std::string& why) {
        engine::Log::Warning("# cannot open link (", why, ") : ", url);
    };
    bool asked = false;
    if (SchemeHandler(scheme, programs, asked).empty()) {
        fail(asked ? "no program on this desktop opens " + scheme + ": links"
                   : "cannot ask the desktop, " + programs.query + " missing");
        return;
    }
    // The link is a single argument that no shell splits, and LinkScheme has made sure it begins
    // with a known scheme, so it cannot be read as an option.
    const Ran ran = RunProgram({programs.open, url}, false);
    if (!ran.started) {
        fail(programs.open + " missing");
    } else if (ran.exitCode != 0) {
        fail(programs.open + " ended with " + std::to_string(ran.exitCode));
    }
}

// Letters, digits, '_', '-' and inner dots: nothing that could climb out of a folder.
bool IsPackageId(const std::string& id) {
    // Dots may stand only singly between other characters: com.maker.app passes, while .app, app.
    // and a..b do not. A slash fails the character test below.
    if (id.empty() || id.front() == '.' || id.back() == '.' || id.find("..") != std::string::npos) {
        return false;
    }
    return std::all_of(id.begin(), id.end(),
                       [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '_' || c == '-'; });
}

// The user's data folder: $XDG_DATA_HOME, else ~/.local/share; empty with neither.
std::string UserDataHome() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return xdg;
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share";
    return {};
}

// Where desktop entries live, most personal first, each ending in "/".
std::vector<std::string> ApplicationFolders() {
    std::vector<std::string> folders;
    if (const std::string home = UserDataHome(); !home.empty()) folders.push_back(home + "/applications/");
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    const std::string list = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
    // For "/a::/b" from is 0, 3, then 4: it adds /a, skips the empty entry, and adds /b because
    // min turns a missing colon into the end of the list. Then from is 7, past size 6, and the
    // loop ends.
    for (std::size_t from = 0; from <= list.size();) {
        const std::size_t colon = std::min(list.find(':', from), list.size());
        if (colon > from) folders.push_back(list.substr(from, colon - from) + "/applications/");
        from = colon + 1;
    }
    return folders;
}

}  // namespace

std::string Device::LanguageOfLocale(const std::string& locale) {
    static const std::map<std::string, std::string> names{
        {"en", "English"}, {"ko", "Korean"},  {"ja", "Japanese"},   {"de", "German"},
        {"fr", "French"},  {"zh", "Chinese"}, {"es", "Spanish"},    {"it", "Italian"},
        {"pt", "Portuguese"}, {"ru", "Russian"}, {"nl", "Dutch"}, {"pl", "Polish"},
    };
    // fr_FR.UTF-8 gives fr and C.UTF-8 gives C; with no separator the whole text is the code. The
    // lookup is case-sensitive, and a language not in the table, such as sv, becomes "Unknown".
    const std::string code = locale.substr(0, locale.find_first_of("_.@"));
    const auto it = names.find(code);
    return it != names.end() ? it->second : (code == "C" || code == "POSIX" || code.empty() ? "English" : "Unknown");
}

std::string Device::CountryOfLocale(const std::string& locale) {
    const auto underscore = locale.find('_');
    if (underscore == std::string::npos) return {};
    // In ko_KR.UTF-8 the underscore is at 2 and the dot at 5, so the length is 5 - 2 - 1 = 2: KR.
    // With no dot or @ the length is huge and substr stops at the end.
    const std::string country = locale.substr(underscore + 1, locale.find_first_of(".@", underscore) - underscore - 1);
    // Only the length is checked, so the three-digit region of es_419 gives no country.
    if (country.size() != 2) return {};
    return country;
}

// Call this before the setters: the reset also drops record mode, link programs, resolution and
// sleep wish set earlier.
void Device::Init(const std::string& dataFolder) {
    DeviceState& state = State();
    state = DeviceState{};  // a new run: no links opened, reachable, links opened for real
    const std::string locale = ProcessLocale();
    state.language = LanguageOfLocale(locale);
    state.country = CountryOfLocale(locale);
    state.dataFolder = dataFolder.empty() ? DefaultDataFolder() : dataFolder;
    // A failure is logged, not thrown, and the folder name is kept. A folder that already exists
    // is no error.
    std::error_code ec;
    std::filesystem::create_directories(state.dataFolder, ec);
    if (ec) engine::Log::Error("# cannot create data folder ", state.dataFolder, " : ", ec.message());
}

// The reference points into the shared record, so it shows later changes by the setter or Init.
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
    const std::string home = UserDataHome();
    // With neither variable set, the folder is relative to the working directory.
    return home.empty() ? ".crumbala" : home + "/crumbala";
}

// True means the link was accepted, not that a program opened it; that outcome comes later on the
// worker.
bool Device::OpenURL(const std::string& url) {
    DeviceState& state = State();
    const std::string scheme = LinkScheme(url);
    if (scheme.empty()) return false;
    state.links.push_back(url);
    engine::Log::Info("> Open link : ", url);
    if (state.recordLinks) return true;
    // Asking the desktop and waiting for the opener may take a while: off the main loop.
    RunLinkWorker([url, scheme, programs = state.linkPrograms] { OpenOnDesktop(url, scheme, programs); });
    return true;
}

std::string Device::LinkScheme(const std::string& url) {
    if (const std::optional<std::size_t> at = ControlCharacterAt(url)) {
        engine::Log::Warning("# link refused (control character at byte ", *at, ") : ", Printable(url));
        return {};
    }
    // Without a colon this is the whole text, which the length test below then refuses.
    std::string lower = url.substr(0, url.find(':'));
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const auto known = std::find_if(kLinkSchemes.begin(), kLinkSchemes.end(),
                                    [&](const KnownScheme& s) { return lower == s.name; });
    // The link needs something after the colon: "http:" has 5 characters and 5 <= 4 + 1, so it is
    // refused.
    if (known == kLinkSchemes.end() || url.size() <= lower.size() + 1) {
        engine::Log::Warning("# link refused (only market://, http(s):// and mailto: links are opened) : ",
                             Printable(url));
        return {};
    }
    const std::string_view rest = std::string_view(url).substr(lower.size() + 1);
    if (known->slashes && (rest.substr(0, 2) != "//" || rest.size() == 2)) {
        engine::Log::Warning("# link refused (", lower, ": needs //<address>) : ", Printable(url));
        return {};
    }
    return lower;
}

// Takes effect for later links; a worker already started keeps the copy it was given.
void Device::SetLinkPrograms(LinkPrograms programs) { State().linkPrograms = std::move(programs); }

void Device::WaitForLinkOpeners() {
    LinkWorkers& workers = *Workers();
    std::unique_lock lock(workers.mutex);
    // The condition is tested before sleeping, so with no workers this returns at once.
    workers.idle.wait(lock, [&] { return workers.running == 0; });
}

void Device::SetRecordLinks(bool record) { State().recordLinks = record; }
const std::vector<std::string>& Device::OpenedLinks() { return State().links; }

void Device::SetNeverSleep(bool never) { State().neverSleep = never; }
bool Device::NeverSleep() { return State().neverSleep; }

void Device::SetResolution(const DisplayMode& mode) { State().resolution = mode; }
std::optional<Device::DisplayMode> Device::Resolution() { return State().resolution; }

// error is written only when a folder cannot be searched; a refused id or a missing entry also
// returns false but leaves it untouched, so pass it in empty to tell them apart.
bool Device::HasLaunchEntry(const std::string& packageId, std::string& error) {
    if (!IsPackageId(packageId)) return false;
    for (const std::string& folder : ApplicationFolders()) {
        std::error_code ec;
        const auto status = std::filesystem::status(folder + packageId + ".desktop", ec);
        // A missing file or folder just moves the search on to the next folder.
        if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory) {
            error = folder + packageId + ".desktop: " + ec.message();
            return false;
        }
        if (std::filesystem::is_regular_file(status)) return true;
    }
    return false;
}

bool Device::IsNetworkReachable() { return State().reachable; }
void Device::SetNetworkReachable(bool reachable) { State().reachable = reachable; }

long long Device::ProcessMemoryBytes() {
    std::ifstream statm("/proc/self/statm");
    long long pages = 0, resident = 0;
    // The first two numbers in statm are total and resident size, both in pages. 0 means they
    // could not be read.
    if (!(statm >> pages >> resident)) return 0;
    // 1000 resident pages of 4096 bytes give 4096000.
    return resident * sysconf(_SC_PAGESIZE);
}

}  // namespace platform

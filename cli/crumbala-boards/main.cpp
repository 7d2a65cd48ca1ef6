// crumbala-boards: the shared leaderboards, HTTP with JSON over Redis. It prints one line
// "listening on HOST:PORT" once it serves, and stops on SIGINT or SIGTERM.
#include <CLI/CLI.hpp>
#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "boards/BoardsService.h"
#include "cli/ProgramArguments.h"
#include "engine/core/Log.h"
#include "platform/Resources.h"
#include "platform/Version.h"

namespace {

using program_arguments::kBadArgument;
// Returned only when Start fails; a bad argument or an unusable board list gives kBadArgument
// instead.
constexpr int kCannotStart = 1;

// The whole file as bytes. Nullopt means it could not be opened; an empty file gives an empty
// string.
std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stage table among the resources, found as the game finds them (beside the program in a
// build, under the prefix when installed); quietly, since --stage-table may name another.
std::string DefaultStageTable(const char* argv0) {
    const bool quiet = engine::Log::IsQuiet();
    engine::Log::SetQuiet(true);
    const bool found = platform::Resources::Init("", argv0);
    engine::Log::SetQuiet(quiet);
    // Nothing checks here that the file exists. A wrong guess shows up only if LoadCatalog has to
    // read it, so a run with --boards never depends on it.
    return (found ? platform::Resources::Root() : std::string("resources")) + "/Table/tb_stage.xml";
}

// A non-empty boardsFile wins and the stage table is then not read at all. Every failure prints
// its own line on stderr before the nullopt, so the caller only has to leave.
std::optional<boards::BoardCatalog> LoadCatalog(const std::string& boardsFile, const std::string& stageTable) {
    const std::string& path = boardsFile.empty() ? stageTable : boardsFile;
    const std::optional<std::string> text = ReadFile(path);
    if (!text) {
        std::cerr << "crumbala-boards: cannot read " << path << '\n';
        return std::nullopt;
    }
    // The parser is picked by the same test as the path above; the two must stay in step, since
    // each parser reads its own format.
    auto catalog = boardsFile.empty() ? boards::BoardCatalog::FromStageTable(*text) : boards::BoardCatalog::FromList(*text);
    if (!catalog) std::cerr << "crumbala-boards: " << path << " names no boards (see the log line above)\n";
    return catalog;
}

}  // namespace

int main(int argc, char** argv) {
    std::string listen = "127.0.0.1:8080";
    std::string redis = "127.0.0.1:6379";
    std::string boardsFile;
    // Worked out before the options are declared, because capture_default_str copies the current
    // value into the --help text.
    std::string stageTable = DefaultStageTable(argv[0]);
    boards::BoardsServiceConfig config;
    CLI::App cli{"crumbala-boards - the shared Crumbala leaderboards, HTTP with JSON over Redis"};
    cli.footer(
        "It prints \"listening on HOST:PORT\" once it serves and stops on SIGINT or SIGTERM. It keeps no state of\n"
        "its own: several may serve the same Redis side by side.\n"
        "Exit status: 0 after a stop by signal, 1 when it cannot start serving, 2 for a bad argument or board\n"
        "list. See man crumbala-boards.");
    cli.set_version_flag("--version", std::string("crumbala-boards ") + platform::kVersion, "Print the version and exit");
    cli.add_option("--listen", listen, "Address to serve on, HOST:PORT (port 0: any free one)")->capture_default_str();
    cli.add_option("--redis", redis, "Redis to keep the boards in, HOST:PORT: a lone server or any node of a cluster")->capture_default_str();
    cli.add_option("--boards", boardsFile, "Board list, one `ID MAX_SCORE [lower]` a line (default: the stage table's boards)");
    cli.add_option("--stage-table", stageTable, "Stage table whose rank numbers name the boards")->capture_default_str();
    cli.add_option("--cert", config.certFile, "PEM certificate: serve HTTPS (with --key)");
    cli.add_option("--key", config.keyFile, "PEM private key of the certificate");
    cli.add_option("--submissions-per-minute", config.submissionsPerMinute, "Submissions a player may make a minute")
        ->check(CLI::Range(1, 100000))
        ->capture_default_str();
    if (const std::optional<int> done = program_arguments::Parse(cli, argc, argv, "crumbala-boards")) return *done;
    const auto listenAddress = boards::RedisAddress::Parse(listen);
    const std::size_t colon = listen.rfind(':');
    if (!listenAddress && !(colon != std::string::npos && listen.substr(colon + 1) == "0")) {
        std::cerr << "crumbala-boards: --listen takes HOST:PORT (not '" << listen << "')\n";
        return kBadArgument;
    }
    const auto redisAddress = boards::RedisAddress::Parse(redis);
    if (!redisAddress) {
        std::cerr << "crumbala-boards: --redis takes HOST:PORT (not '" << redis << "')\n";
        return kBadArgument;
    }
    auto catalog = LoadCatalog(boardsFile, stageTable);
    if (!catalog) return kBadArgument;
    config.host = listen.substr(0, colon);
    config.port = listenAddress ? listenAddress->port : 0;
    config.redis = *redisAddress;
    config.catalog = std::move(*catalog);

    // The signals wait for a thread of their own, which stops the server from outside a handler.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Blocked before the service exists and before the waiter starts, because new threads inherit
    // the mask. A thread with these signals unblocked could take one with its default action and
    // end the process before sigwait sees it.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // A client that hangs up mid-answer then makes the write fail instead of killing the process.
    std::signal(SIGPIPE, SIG_IGN);

    boards::BoardsService service(std::move(config));
    // Comes before the waiter is created: returning past a thread that is still joinable would
    // call std::terminate.
    if (!service.Start()) return kCannotStart;
    // Holds service and stopSignals by reference, so it must be joined before main leaves their
    // scope.
    std::thread waiter([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        engine::Log::Info("boards: stopping on signal ", signal);
        service.Stop();
    });
    // The port comes from the service, since a configured 0 says nothing about the one in use. The
    // host comes from listen because config has been moved from. endl flushes, so a program
    // reading a pipe gets the line at once.
    std::cout << "listening on " << listen.substr(0, colon) << ":" << service.Port() << std::endl;
    service.Serve();
    // Served to the end without a signal (the socket failed): wake the waiter so it can be joined.
    pthread_kill(waiter.native_handle(), SIGTERM);
    // After a stop by signal the waiter has already left sigwait, and the extra SIGTERM stays
    // blocked in that thread. The handle is valid only until this join, so the kill has to come
    // first.
    waiter.join();
    return 0;
}

/*
 * Starts, watches and stops the real processes the tests talk to. Child spawns a program, reads
 * its stdout and reaps it; RedisServer and BoardsProcess each own one and add their own readiness
 * check, a PING answered or a listening line printed. RedisCluster starts several RedisServers and
 * joins them through redis-cli. Those three record a test failure when a start fails and also
 * return false, since recording alone does not end the test.
 */
#include "boards/support/BoardsFixture.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace boards_test {

std::string StageTable() {
    const char* root = std::getenv("CRUMBALA_RESOURCES");
    // Without the variable the path is relative to the working directory. A file that cannot be
    // opened gives an empty string, not an error.
    std::ifstream in(std::string(root ? root : "resources") + "/Table/tb_stage.xml");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

namespace {

std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// What a shell command writes on its stdout.
std::string Output(const std::string& command) {
    // The command's exit status is dropped, so callers judge by the text alone. A pipe that cannot
    // be opened looks like a command that printed nothing.
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t got = 0;
        while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
        pclose(pipe);
    }
    return output;
}

}  // namespace

// Binding with port 0 makes the kernel pick an unused port, which getsockname then reads back. The
// socket is closed before returning so that the server under test can bind the number itself. The
// result is 0 when either call fails.
int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    close(fd);
    return port;
}

bool Child::Start(const std::vector<std::string>& args, const std::filesystem::path& output, bool stdoutPipe) {
    std::vector<char*> argv;
    // The array borrows the strings' own buffers, so args must outlive the spawn call. The closing
    // null marks the end of the list.
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    int pipeEnds[2] = {-1, -1};
    if (stdoutPipe && pipe(pipeEnds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // File actions run in the child in the order they are added: stderr must be open on the file
    // before stdout can be made a copy of it below. O_APPEND keeps what an earlier run wrote when
    // the same file is used again.
    posix_spawn_file_actions_addopen(&actions, 2, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (stdoutPipe) {
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    } else {
        posix_spawn_file_actions_adddup2(&actions, 2, 1);
    }
    // The p variant looks a bare name such as redis-server up in PATH. Errors come back as the
    // return value, not through errno.
    const int error = posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (stdoutPipe) {
        // The parent must give up its copy of the write end, or reading would never see end of
        // file after the child exits.
        close(pipeEnds[1]);
        m_stdout = pipeEnds[0];
    }
    if (error != 0) {
        // The pid is not meaningful after a failed spawn, so it is reset for Running and Stop to
        // see no child.
        m_pid = -1;
        return false;
    }
    return true;
}

std::string Child::Line(double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (m_stdout >= 0) {
        // Buffered text is served before reading more, since one read can bring several lines:
        // "a\nb\n" returns "a" now and leaves "b\n" for the next call.
        if (const std::size_t end = m_pending.find('\n'); end != std::string::npos) {
            std::string line = m_pending.substr(0, end);
            m_pending.erase(0, end + 1);
            return line;
        }
        // The time left is worked out anew each round against one fixed deadline, so a child that
        // writes in small pieces cannot stretch the wait.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd ready{m_stdout, POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) break;
        char buffer[512];
        const ssize_t got = read(m_stdout, buffer, sizeof buffer);
        // End of file or a read error ends the wait early. An unfinished last line stays in
        // m_pending and is not returned.
        if (got <= 0) break;
        m_pending.append(buffer, static_cast<std::size_t>(got));
    }
    return {};
}

void Child::Stop() {
    // The guard matters because kill with -1 would signal every process the user may signal.
    // Waiting reaps the child, and blocks until it has exited. Resetting both fields lets the
    // destructor call this again after an explicit Stop.
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
    }
    if (m_stdout >= 0) {
        close(m_stdout);
        m_stdout = -1;
    }
}

bool RedisServer::Start(const std::vector<std::string>& extra) {
    // Each start picks a new port, so an Address taken before a restart no longer holds.
    m_port = FreePort();
    const std::filesystem::path log = m_dir.Path() / "redis.log";
    std::vector<std::string> args = {"redis-server", "--port", std::to_string(m_port), "--bind", "127.0.0.1", "--save",
                                     "", "--appendonly", "no", "--dir", m_dir.Str()};
    args.insert(args.end(), extra.begin(), extra.end());
    if (!m_child.Start(args, log)) {
        ADD_FAILURE() << "redis-server is not installed (the boards tests run a real one): install redis-server and "
                         "redis-tools (scripts/install-deps.sh)";
        return false;
    }
    // A successful spawn does not mean the server accepts connections yet. The pauses add up to
    // 100 x 50 ms, about five seconds, plus the time redis-cli itself takes.
    for (int tries = 0; tries < 100; ++tries) {
        if (Cli({"PING"}) == "PONG\n") return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << "redis-server on port " << m_port << " never answered PING; its log:\n" << ReadAll(log);
    return false;
}

std::string RedisServer::Cli(const std::vector<std::string>& args) const {
    std::string command = "redis-cli -p " + std::to_string(m_port);
    // Single quotes keep the shell from splitting or expanding an argument, so keys with spaces, *
    // or $ arrive as written. An argument must not contain a single quote itself.
    for (const std::string& arg : args) command += " '" + arg + "'";
    command += " 2>/dev/null";
    return Output(command);
}

bool RedisCluster::Start(int masters) {
    std::string create = "timeout 30 redis-cli --cluster create";
    for (int i = 0; i < masters; ++i) {
        auto node = std::make_unique<RedisServer>();
        // Each node keeps its cluster config in its own folder; its bus gets a free port of its own
        // (by default it is the port plus 10,000, which may be taken or out of range).
        if (!node->Start({"--cluster-enabled", "yes", "--cluster-config-file", "nodes.conf", "--cluster-node-timeout",
                          "5000", "--cluster-port", std::to_string(FreePort())}))
            return false;
        create += " " + node->Address();
        // Only nodes that answered are kept. One that fails to start is destroyed on the early
        // return, which also stops its process.
        m_nodes.push_back(std::move(node));
    }
    create += " --cluster-replicas 0 --cluster-yes 2>&1";
    // The output is kept only for the failure message; whether the cluster formed is decided by
    // asking the nodes.
    const std::string output = Output(create);
    if (!WaitOk(20)) {
        ADD_FAILURE() << "the cluster never reached cluster_state:ok; redis-cli said:\n" << output;
        return false;
    }
    return true;
}

bool RedisCluster::WaitOk(double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        bool ok = true;
        // Once one node is not ready, the short circuit spares asking the rest in this round. With
        // no nodes the answer is true.
        for (const auto& node : m_nodes) ok = ok && node->Cli({"CLUSTER", "INFO"}).find("cluster_state:ok") != std::string::npos;
        if (ok) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

void RedisCluster::Stop() {
    for (const auto& node : m_nodes) node->Stop();
}

std::string RedisCluster::NodeId(std::size_t index) const {
    // redis-cli ends its output with a newline, which must go before the id can be compared or
    // passed on as an argument.
    std::string id = m_nodes[index]->Cli({"CLUSTER", "MYID"});
    while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) id.pop_back();
    return id;
}

RedisServer* RedisCluster::NodeOfKey(const std::string& key) {
    // The slot is computed from the key alone, so any node can answer; the first is used, and
    // there must be at least one.
    const int slot = std::atoi(m_nodes.front()->Cli({"CLUSTER", "KEYSLOT", key}).c_str());
    for (const auto& node : m_nodes) {
        // CLUSTER NODES' "myself" line: id, address, flags, master, ping, pong, epoch, link, then
        // the slots it serves ("0-5460", "5461", or "[s->-id]" for one on the move, skipped).
        std::istringstream lines(node->Cli({"CLUSTER", "NODES"}));
        for (std::string line; std::getline(lines, line);) {
            if (line.find("myself") == std::string::npos) continue;
            std::istringstream words(line);
            std::string word;
            for (int skip = 0; skip < 8 && words >> word; ++skip) {
            }
            while (words >> word) {
                if (word.front() == '[') continue;
                const std::size_t dash = word.find('-');
                const int first = std::atoi(word.c_str());
                // atoi stops at the dash, so "0-5460" gives first 0 and last 5460, while "5461"
                // has no dash and is a range of one slot.
                const int last = dash == std::string::npos ? first : std::atoi(word.c_str() + dash + 1);
                if (slot >= first && slot <= last) return node.get();
            }
        }
    }
    return nullptr;
}

bool BoardsProcess::Start(const std::string& redisAddress, const std::vector<std::string>& extra, int port) {
    std::vector<std::string> args = {CRUMBALA_BOARDS_PROGRAM, "--listen", "127.0.0.1:" + std::to_string(port),
                                     "--redis", redisAddress};
    args.insert(args.end(), extra.begin(), extra.end());
    // With the pipe, stdout goes to Line and only stderr reaches boards.log.
    if (!m_child.Start(args, m_dir.Path() / "boards.log", true)) {
        ADD_FAILURE() << "cannot start " << CRUMBALA_BOARDS_PROGRAM;
        return false;
    }
    const std::string line = m_child.Line(10);
    constexpr std::string_view kListening = "listening on 127.0.0.1:";
    // Checks for a prefix. The empty line that Line gives on a timeout or an early exit fails here
    // too.
    if (line.rfind(kListening, 0) != 0) {
        ADD_FAILURE() << "crumbala-boards did not come up; its log:\n" << Log();
        return false;
    }
    m_port = std::stoi(line.substr(kListening.size()));
    return true;
}

std::string BoardsProcess::Log() const {
    return ReadAll(m_dir.Path() / "boards.log");
}

// Rereads the whole file each round and looks for each text anywhere in it, in any order. It
// returns the log even when time runs out, so the caller still has to check it.
std::string BoardsProcess::LogOnceItHolds(const std::vector<std::string>& lines) const {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string log = Log();
    while (!std::all_of(lines.begin(), lines.end(),
                        [&](const std::string& line) { return log.find(line) != std::string::npos; }) &&
           std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        log = Log();
    }
    return log;
}

}  // namespace boards_test

#pragma once
// The real parts the boards tests run against: a redis-server on a loopback port in a temporary
// folder and the crumbala-boards program in front of it, each stopped when it goes. A machine
// without redis-server fails the test that needs it, with a line saying what to install.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace boards_test {

/// The game's packaged stage table, whose rank numbers name the boards.
std::string StageTable();

/// A loopback port nothing listens on right now.
int FreePort();

/// Runs the main-loop queue until `done` holds or `seconds` pass; whether it held.
template <class Queue, class Done>
bool DrainUntil(Queue& queue, Done done, double seconds = 10);

/// A child process with its output in a file; ended (SIGTERM, then waited for) when it goes.
class Child {
public:
    Child() = default;
    ~Child() { Stop(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    /// False when the program cannot be started (missing); `stdoutPipe` gives its output to Line().
    bool Start(const std::vector<std::string>& args, const std::filesystem::path& output, bool stdoutPipe = false);
    /// The next line the child wrote on its stdout, waiting up to `seconds`; empty past that.
    std::string Line(double seconds);
    void Stop();
    bool Running() const { return m_pid > 0; }

private:
    pid_t m_pid = -1;
    int m_stdout = -1;
    std::string m_pending;
};

class RedisServer {
public:
    /// Starts redis-server (with the extra options) and waits for it to answer PING; false (with a
    /// test failure naming what is missing) when it cannot.
    bool Start(const std::vector<std::string>& extra = {});
    void Stop() { m_child.Stop(); }
    int Port() const { return m_port; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(m_port); }
    /// Runs one command through redis-cli's argument form and gives its output.
    std::string Cli(const std::vector<std::string>& args) const;

private:
    TempDir m_dir;
    Child m_child;
    int m_port = 0;
};

/// A Redis Cluster of masters on loopback ports, each in its own temporary folder, made with
/// redis-cli --cluster create and waited for until every node says cluster_state:ok.
class RedisCluster {
public:
    bool Start(int masters = 3);
    void Stop();
    std::size_t Size() const { return m_nodes.size(); }
    RedisServer& Node(std::size_t index) { return *m_nodes[index]; }
    /// The node that serves the key's slot now; nothing when none says so.
    RedisServer* NodeOfKey(const std::string& key);
    std::string NodeId(std::size_t index) const;
    /// Whether every node reports cluster_state:ok within `seconds`.
    bool WaitOk(double seconds);

private:
    std::vector<std::unique_ptr<RedisServer>> m_nodes;
};

class BoardsProcess {
public:
    /// Starts crumbala-boards on a free loopback port over the Redis; false (test failure) when it
    /// does not come up.
    bool Start(const std::string& redisAddress, const std::vector<std::string>& extra = {}, int port = 0);
    void Stop() { m_child.Stop(); }
    int Port() const { return m_port; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    /// Everything it logged so far.
    std::string Log() const;
    /// The log once it holds every one of the lines, or as it stands after ten seconds: the service
    /// may write a refusal's line just after its answer has gone.
    std::string LogOnceItHolds(const std::vector<std::string>& lines) const;

private:
    TempDir m_dir;
    Child m_child;
    int m_port = 0;
};

template <class Queue, class Done>
bool DrainUntil(Queue& queue, Done done, double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        queue.Drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace boards_test

/*
 * Plays batches of game runs as separate processes, several at once, and turns what each one
 * leaves on disk into a result. Play gives every run a numbered folder, starts children while job
 * slots are free, then waits for one to end, collects its report and log, and deletes its folder.
 * Runs may finish in any order, but results stay at the index of their run. A run that fails
 * carries an error text and does not stop the others.
 */
#include "stages/GameRuns.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

// POSIX leaves this declaration to the program; the children are started with this process's
// environment.
extern char** environ;

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as empty text, which Collect treats as no report or as no
// refused lines.
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Script lines the game's log names as refused.
std::vector<int> RefusedLines(const std::string& log) {
    std::vector<int> lines;
    std::istringstream in(log);
    std::string line;
    const std::string lead = "# script line ";
    while (std::getline(in, line)) {
        const auto at = line.find(lead);
        if (at == std::string::npos || line.find("refused") == std::string::npos) continue;
        lines.push_back(std::atoi(line.c_str() + at + lead.size()));
    }
    return lines;
}

}  // namespace

GameRuns::GameRuns(std::string game, int jobs) : m_game(std::move(game)) {
    // hardware_concurrency may return 0 when the count is unknown. At least one job is needed, or
    // the loop in Play would start nothing and never end.
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    m_jobs = jobs > 0 ? jobs : cores;
}

std::string GameRuns::FindGame(const std::string& given) {
    if (!given.empty()) return given;
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("crumbala") : (self.parent_path() / "crumbala").string();
}

GameResult GameRuns::Collect(const std::string& folder) const {
    GameResult result;
    const std::string text = ReadAll(fs::path(folder) / "report.json");
    // With exceptions switched off, broken or empty text gives a discarded value, handled below.
    // The report decides whether a run counts, not the exit status.
    const nlohmann::json report = nlohmann::json::parse(text, nullptr, false);
    if (report.is_discarded() || !report.is_object()) {
        result.error = "the game wrote no report (" + m_game + ")";
        return result;
    }
    result.ran = true;
    // A missing key yields null, which fails the type test and leaves the default in the result.
    if (report.value("outcome", nlohmann::json()).is_string()) result.won = report["outcome"] == "win";
    if (report.value("score", nlohmann::json()).is_number()) result.score = report["score"].get<double>();
    for (const auto& ball : report.value("balls", nlohmann::json::array())) {
        result.balls.push_back({ball.value("x", 0.0f), ball.value("y", 0.0f)});
    }
    result.refusedLines = RefusedLines(ReadAll(fs::path(folder) / "data" / "crumbala.log"));
    return result;
}

std::vector<GameResult> GameRuns::Play(const std::vector<GameRun>& runs) {
    std::vector<GameResult> results(runs.size());
    // Without its own folder a run's folder name would start at the file system's root, where
    // each run first empties it.
    if (!m_folder.Made()) {
        for (GameResult& result : results) result.error = "cannot make a temporary folder";
        return results;
    }
    std::map<pid_t, std::size_t> running;
    std::size_t next = 0;
    const auto folderOf = [this](std::size_t index) { return m_folder.Path() + "/run" + std::to_string(index); };
    const auto start = [&](std::size_t index) {
        const GameRun& run = runs[index];
        const std::string folder = folderOf(index);
        std::error_code ec;
        // Clears what an earlier batch may have left under the same number, so an old report
        // cannot pass for this run's.
        fs::remove_all(folder, ec);
        fs::create_directories(fs::path(folder) / "data", ec);
        std::vector<std::string> args{m_game, "--headless", "--stage", std::to_string(run.stage), "--seed",
                                      std::to_string(run.seed), "--frames", std::to_string(run.frames),
                                      "--data-dir", folder + "/data", "--report", folder + "/report.json"};
        if (!run.script.empty()) {
            std::ofstream(folder + "/script.txt") << run.script;
            args.insert(args.end(), {"--script", folder + "/script.txt"});
        }
        if (!run.resources.empty()) args.insert(args.end(), {"--resources", run.resources});
        // The pointers lead into the strings of args, so args must not change from here until the
        // spawn; the list has to end with a null pointer.
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        // Output and error streams are dropped, since results come from files and parallel runs
        // would mix their lines.
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        // Returns an error number instead of setting errno. A failed start takes no job slot, so
        // the loop goes on to the next run.
        const int failed = posix_spawn(&pid, m_game.c_str(), &quiet, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&quiet);
        if (failed) {
            results[index].error = "cannot start " + m_game;
            return;
        }
        running[pid] = index;
    };
    // With 4 jobs and 10 runs, runs 0 to 3 start together and run 4 follows as soon as one of them
    // ends.
    while (next < runs.size() || !running.empty()) {
        while (next < runs.size() && static_cast<int>(running.size()) < m_jobs) start(next++);
        if (running.empty()) continue;
        int status = 0;
        // Waits for whichever child ends first. A failed wait or a process not in the map is
        // passed over.
        const pid_t done = waitpid(-1, &status, 0);
        const auto it = running.find(done);
        if (it == running.end()) continue;
        results[it->second] = Collect(folderOf(it->second));
        std::error_code ec;
        // Only after Collect, which reads the report and log from this folder.
        fs::remove_all(folderOf(it->second), ec);
        running.erase(it);
        // Counts runs that ended, with or without a report, but not those that could not start.
        ++m_played;
    }
    return results;
}

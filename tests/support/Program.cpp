/*
 * Starts a program as a child process, waits for it to end and returns its exit status, signal and
 * printed text. RunProgram() only puts the data folder arguments in front and hands over to
 * RunProgramWith(), which builds the argument and environment arrays, sends output to temporary
 * files and reads them once the child has ended.
 */
#include "support/Program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

ProgramRun RunProgram(const char* program, const TempDir& data, std::vector<std::string> args, bool display,
                      const std::vector<std::string>& env) {
    args.insert(args.begin(), {"--data-dir", data.Str()});
    return RunProgramWith(program, std::move(args), display, env);
}

ProgramRun RunProgramWith(const char* program, std::vector<std::string> args, bool display,
                          const std::vector<std::string>& env) {
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    // These pointers reach into the strings of args, which must stay unchanged until the spawn.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> added = env;
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e) {
        // The "=" in the prefix makes the whole name match, so DISPLAY_X=1 would be kept.
        if (!display && (std::strncmp(*e, "DISPLAY=", 8) == 0 || std::strncmp(*e, "WAYLAND_DISPLAY=", 16) == 0)) continue;
        envp.push_back(*e);
    }
    for (std::string& entry : added) envp.push_back(entry.data());
    envp.push_back(nullptr);
    // Removed on return, so both files are read before then.
    const TempDir printed;
    const std::string out = (printed.Path() / "stdout.txt").string(), err = (printed.Path() / "stderr.txt").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ProgramRun run;
    pid_t pid = 0;
    // If the spawn fails, status stays -1 and signal 0.
    if (posix_spawn(&pid, program, &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // An exit with 3 gives status 3 and signal 0; an end by SIGKILL gives -1 and 9.
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = ReadAll(out);
    run.err = ReadAll(err);
    return run;
}

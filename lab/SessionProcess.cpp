/*
 * Starts a program with posix_spawn, its output sent to a log file, then blocks until it ends and
 * turns the wait status into a SessionExit. A failure to start or to wait fills `why`; otherwise
 * either the exit status or the signal is set.
 */
#include "lab/SessionProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace citydrive_lab {

SessionExit RunSession(const std::filesystem::path& program, const std::vector<std::string>& args,
                       const std::filesystem::path& log) {
    SessionExit exit;
    std::vector<std::string> owned;
    owned.reserve(args.size() + 1);
    owned.push_back(program.string());
    owned.insert(owned.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // Pointers are taken only once `owned` is complete, since growing it could move the strings
    // and leave argv dangling.
    for (std::string& a : owned) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string logPath = log.string();
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // File actions run in order, so descriptor 1 must already be the log when 2 is duplicated from
    // it.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, owned[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself, so errno is not read here.
    if (started != 0) {
        exit.why = program.string() + " could not be started: " + std::strerror(started);
        return exit;
    }
    int status = 0;
    // A signal handler can interrupt the wait; retrying on EINTR keeps the child from being left
    // unreaped.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            exit.why = "waiting for " + program.string() + " failed: " + std::strerror(errno);
            return exit;
        }
    }
    if (WIFEXITED(status)) exit.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) exit.signal = WTERMSIG(status);
    return exit;
}

}  // namespace citydrive_lab

/*
 * Spawns the executable with its stdout and stderr on two pipes, gathers both until they close or
 * the deadline passes, then reaps the process and turns its wait status into the result. The two
 * line helpers pick lines out of the text gathered that way.
 */
#include "tests/app/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <sstream>

extern char** environ;

namespace app_tests {

ProcessResult RunCitydrive(const std::vector<std::string>& args, const OutputWatcher& onOutput,
                           double timeoutSeconds) {
    int outPipe[2], errPipe[2];
    ProcessResult result;
    if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    // Were the child to keep this read end, its writes to stdout would not fail after the watcher
    // had the parent's end closed.
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    posix_spawn_file_actions_addclose(&actions, errPipe[0]);
    std::vector<std::string> argv0 = {CITYDRIVE_EXECUTABLE};
    argv0.insert(argv0.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into argv0's strings, so argv0 must stay unchanged until the spawn.
    for (std::string& a : argv0) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, CITYDRIVE_EXECUTABLE, &actions, nullptr, argv.data(), environ);
    // The parent's write ends must go too: while it holds them, read never reports the end of a
    // stream.
    posix_spawn_file_actions_destroy(&actions);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    if (spawned != 0) {
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        return result;
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    int open = 2;
    while (open > 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            result.timedOut = true;
            ::kill(pid, SIGKILL);
            break;
        }
        // Waits at most 100 ms, so a silent child still meets the deadline check.
        if (::poll(fds, 2, 100) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char chunk[4096];
            const ssize_t n = ::read(fds[i].fd, chunk, sizeof chunk);
            if (n <= 0) {
                ::close(fds[i].fd);
                // poll skips a negative descriptor, and the closing loop below does too.
                fds[i].fd = -1;
                --open;
                continue;
            }
            (i == 0 ? result.out : result.err).append(chunk, static_cast<std::size_t>(n));
            // The watcher gets all of stdout so far, not just this chunk; stderr is still read
            // after it returns false.
            if (i == 0 && onOutput && !onOutput(pid, result.out)) {
                ::close(fds[0].fd);
                fds[0].fd = -1;
                --open;
            }
        }
    }
    for (const pollfd& f : fds)
        if (f.fd >= 0) ::close(f.fd);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.termSignal = WTERMSIG(status);
    return result;
}

std::vector<std::string> LogLines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("[frame ", 0) == 0) lines.push_back(line);
    return lines;
}

std::string LineStartingWith(const std::string& out, const std::string& prefix) {
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) return line;
    return "";
}

}  // namespace app_tests

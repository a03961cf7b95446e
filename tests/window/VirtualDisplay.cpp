/*
 * Runs an Xvfb child process and learns over a pipe which display it serves. The constructor
 * spawns the server with the pipe's write end inherited, then reads until a full line arrives,
 * leaving either a display name or a reason in why_. The destructor ends the child and waits for
 * it, so no zombie remains.
 */
#include "tests/window/VirtualDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace window_tests {

VirtualDisplay::VirtualDisplay(int width, int height) {
    int fds[2];
    if (::pipe(fds) != 0) {
        why_ = "no pipe for the display number";
        return;
    }
    // The server writes the display it picked to -displayfd, so parallel tests never collide.
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    const std::string fd = std::to_string(fds[1]);
    std::vector<std::string> args = {"Xvfb", "-displayfd", fd,    "-screen", "0",
                                     screen, "-nolisten",  "tcp", "-noreset"};
    std::vector<char*> argv;
    // The pointers refer into the strings of args, which must not change or go away before the
    // spawn call.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
        ::close(fds[0]);
        why_ = "Xvfb cannot be started";
        return;
    }
    // Stored before the wait below, so the destructor stops the server even if it never reports a
    // display.
    pid_ = pid;
    std::string number;
    pollfd wait{fds[0], POLLIN, 0};
    constexpr int kStartMillis = 20000;
    // The number may come in pieces, such as "1" and then "2\n". The parent's write end is closed
    // by now, so a server that dies early ends the pipe and read returns 0 instead of the wait
    // running its full time.
    while (number.find('\n') == std::string::npos && ::poll(&wait, 1, kStartMillis) > 0) {
        char buffer[16];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        number.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    if (number.find('\n') == std::string::npos) {
        why_ = "Xvfb did not say which display it serves";
        return;
    }
    name_ = ":" + number.substr(0, number.find('\n'));
}

VirtualDisplay::~VirtualDisplay() {
    // Without a child pid_ is still -1, and kill with -1 would signal every process this user may
    // signal.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
}

}  // namespace window_tests

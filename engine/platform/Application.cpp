/*
 * Passes well-formed addresses to a replaceable opener and tells listeners about quitting and
 * pausing. OpenURL checks the address, records it, then calls the opener if one is set;
 * UseSystemOpener makes that opener a child process running xdg-open. The process ids collect in
 * children_, which is swept before each new start and on destruction.
 */
#include "engine/platform/Application.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <system_error>

#include "engine/core/Log.h"

extern char** environ;

namespace engine {

namespace {

bool IsAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

Application::Application() = default;

Application::~Application() {
    ReapFinished();
}

std::string_view Application::version() {
    return CITYDRIVE_VERSION;
}

std::string_view Application::identifier() {
    return CITYDRIVE_APP_IDENTIFIER;
}

bool Application::IsAcceptableURL(std::string_view url) {
    // scheme = ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ) ":" ; this also rules out a leading '-'.
    const std::size_t colon = url.find(':');
    // An empty address has no colon, so url[0] is read only when it exists.
    if (colon == 0 || colon == std::string_view::npos || !IsAlpha(url[0])) return false;
    for (std::size_t i = 1; i < colon; ++i) {
        const char c = url[i];
        if (!IsAlpha(c) && !IsDigit(c) && c != '+' && c != '-' && c != '.') return false;
    }
    // The cast keeps UTF-8 bytes, negative where char is signed, from counting as control
    // characters.
    for (const char c : url)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
    return true;
}

bool Application::OpenURL(std::string_view url) {
    if (!IsAcceptableURL(url)) {
        Log::Error("Refused to open a malformed address");
        return false;
    }
    std::string address(url);
    openedURLs_.push_back(address);
    // Gets the local copy: an opener that calls OpenURL again may reallocate openedURLs_.
    if (opener_) opener_(address);
    return true;
}

void Application::UseSystemOpener() {
    opener_ = [this](const std::string& url) { StartOpener(url); };
}

void Application::StartOpener(const std::string& url) {
    ReapFinished();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // The address is one argv element and no shell is involved, so no character in it is special.
    char program[] = "xdg-open";
    std::string argument = url;
    char* argv[] = {program, argument.data(), nullptr};
    pid_t pid = 0;
    const int error = ::posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself instead of setting errno.
    if (error != 0) {
        Log::Error("Could not start xdg-open (" + std::generic_category().message(error) + ")");
        return;
    }
    children_.push_back(pid);
}

void Application::ReapFinished() {
    // waitpid gives 0 for a child still running, which stays listed; an exited one is reaped, and
    // an error drops the entry too. WNOHANG keeps this from blocking.
    std::erase_if(children_, [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; });
}

void Application::Quit() {
    if (quitRequested_) return;
    // Set before the listeners run, so one that calls Quit again returns at once.
    quitRequested_ = true;
    quitListeners_.Raise();
}

void Application::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    pauseListeners_.Raise(paused);
}

}  // namespace engine

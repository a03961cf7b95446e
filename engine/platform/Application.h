#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Listeners.h"

namespace engine {

// The running application: its build's version and identifier, opening addresses, quitting, and
// going to and coming back from the background.
class Application {
public:
    // Starts an accepted address. Without one (headless runs, tests) addresses are only recorded.
    using Opener = std::function<void(const std::string& url)>;

    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static std::string_view version();
    static std::string_view identifier();

    // Hands the address to the opener unless it is malformed (no scheme, a control character, or
    // a leading '-' that a program could take for an option), which is refused with an error line.
    // Returns whether it was handed on.
    bool OpenURL(std::string_view url);
    void SetOpener(Opener opener) { opener_ = std::move(opener); }
    // Every address handed on, in order.
    const std::vector<std::string>& openedURLs() const { return openedURLs_; }
    // The default opener: xdg-open with the address as its one argument, started without a shell.
    void UseSystemOpener();
    static bool IsAcceptableURL(std::string_view url);

    // Asks the runner to stop; quit listeners run on the first request only.
    void Quit();
    bool quitRequested() const { return quitRequested_; }

    // Raises pause listeners with the new state when it changes.
    void SetPaused(bool paused);
    bool isPaused() const { return paused_; }

    [[nodiscard]] Subscription OnQuit(std::function<void()> listener) {
        return quitListeners_.Subscribe(std::move(listener));
    }
    [[nodiscard]] Subscription OnPause(std::function<void(bool)> listener) {
        return pauseListeners_.Subscribe(std::move(listener));
    }

private:
    void StartOpener(const std::string& url);
    void ReapFinished();

    Opener opener_;
    std::vector<std::string> openedURLs_;
    std::vector<pid_t> children_;
    bool quitRequested_ = false;
    bool paused_ = false;
    Listeners<> quitListeners_;
    Listeners<bool> pauseListeners_;
};

}  // namespace engine

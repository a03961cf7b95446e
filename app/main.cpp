// citydrive: runs the game from scene 0, headless or in a window, printing the engine log.
// Progress is kept in the save folder, so a later run continues where this one stopped.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/HeadlessRun.h"
#include "app/Options.h"
#include "app/StopSignals.h"
#include "lab/LabMain.h"
#include "window/GameWindow.h"

int main(int argc, char** argv) {
    using namespace citydrive_app;
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (!args.empty() && args[0] == "lab") {
        // Each session is this same program, started afresh on the player's save folder.
        std::error_code error;
        const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
        return citydrive_lab::RunLab({args.begin() + 1, args.end()},
                                     error ? std::filesystem::path(argv[0]) : self, CITYDRIVE_CONTENT_DIR,
                                     stdout, stderr);
    }
    auto parsed = ParseOptions(args, CITYDRIVE_CONTENT_DIR,
                               DefaultSaveFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")));
    if (const auto* error = std::get_if<OptionsError>(&parsed)) {
        std::fprintf(stderr, "%s\n", error->message.c_str());
        return kExitBadInput;
    }
    const AppOptions& options = std::get<AppOptions>(parsed);
    if (options.help) {
        std::fputs(UsageText().data(), stdout);
        return kExitOk;
    }
    InstallStopHandlers();
    // Output piped into a reader that stops early must not end the run before it saves.
    std::signal(SIGPIPE, SIG_IGN);
    if (!options.window) return RunHeadless(options, stdout, stderr);
    citydrive_window::GameWindow window(options);
    std::string why;
    if (!window.Open(why)) {
        std::fprintf(stderr, "citydrive: %s\n", why.c_str());
        if (!options.headlessFallback) return kExitFailed;
        std::fputs("citydrive: playing headless instead\n", stderr);
        AppOptions headless = options;
        headless.window = false;
        return RunHeadless(headless, stdout, stderr);
    }
    return RunHeadless(options, stdout, stderr, &window);
}

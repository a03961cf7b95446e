#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/platform/DateTime.h"

namespace citydrive_app {

// What a run of citydrive was asked to do. Every default is fixed, so two runs with the same
// options, the same content and the same save folder do the same thing on any machine.
struct AppOptions {
    std::filesystem::path contentFolder;             // the shipped content unless --content says otherwise
    std::filesystem::path saveFolder;                // the user's data folder unless --save says otherwise
    std::uint64_t seed = 1;                          // the game's and the ad network's generators
    std::optional<double> seconds;                   // simulated real seconds to run
    std::optional<int> missions;                     // levels to complete before stopping
    bool networkOn = true;                           // the device's reachability at launch
    std::string culture;                             // "" is the invariant culture
    int memoryMb = 4096;                             // what the device reports, megabytes
    int cores = 8;                                   // what the device reports
    double fillRate = 0.9;                           // share of ad loads that get an ad, 0 to 1
    engine::DateTime clock{2026, 3, 14, 9, 26, 53};  // the device's local time at launch
    bool quiet = false;                              // no engine log lines
    std::optional<std::filesystem::path> script;
    std::optional<std::filesystem::path> record;
    std::optional<std::filesystem::path> events;  // JSON lines of what happened, for the lab
    std::optional<std::filesystem::path> frameTimes;  // each frame's wall time and store flushes
    bool printStore = false;
    bool autopilot = false;  // also play by the autopilot alongside a script
    bool help = false;
    bool window = false;     // play in a desktop window on the wall clock instead of headless
    int windowWidth = 1280;  // pixels, landscape unless --portrait
    int windowHeight = 720;  // pixels
    bool portrait = false;   // the size's longer side upright
    bool fullscreen = false;
    // A window that cannot open plays headless instead of failing the run.
    bool headlessFallback = false;
    struct Screenshot {
        double t = 0;  // wall seconds since the window's first frame
        std::filesystem::path file;
    };
    std::vector<Screenshot> screenshots;  // taken by the window, in time order
    struct Click {
        double t = 0;        // wall seconds since the window's first frame
        float x = 0, y = 0;  // pixels from the window's top-left corner
        double hold = 0;     // wall seconds the button stays down
    };
    std::vector<Click> clicks;  // given to the window as mouse events, in time order
    struct Key {
        double t = 0;      // wall seconds since the window's first frame
        std::string name;  // the key's name as SDL knows it: "Escape", "W", "Space", "Return"
        double hold = 0;   // wall seconds the key stays down
    };
    std::vector<Key> keys;  // given to the window as keyboard events, in time order

    static constexpr double kScriptSeconds = 150;      // a script alone, without --seconds or --missions
    static constexpr double kMissionTimeLimit = 3600;  // the safety limit of a run played to a goal

    // Whether the autopilot plays: headless always without a script, alongside one only when
    // asked; in a window, where a person plays, only when asked.
    bool AutopilotPlays() const { return window ? autopilot : !script || autopilot; }
    // Without --seconds or --missions the headless autopilot plays until a level of every kind is done.
    bool PlaysEveryKind() const { return !window && !seconds && !missions && AutopilotPlays(); }
    // The window's width and height in pixels: --portrait puts the longer side upright.
    std::pair<int, int> WindowSize() const {
        const int longer = std::max(windowWidth, windowHeight), shorter = std::min(windowWidth, windowHeight);
        return portrait ? std::pair{shorter, longer} : std::pair{windowWidth, windowHeight};
    }
    // The real seconds after which the run stops; a window without a limit stays until it is closed.
    double TimeLimit() const {
        if (seconds) return *seconds;
        if (window && !missions) return std::numeric_limits<double>::infinity();
        return missions || PlaysEveryKind() ? kMissionTimeLimit : kScriptSeconds;
    }
};

// One line naming the argument that could not be used.
struct OptionsError {
    std::string message;
};

// Where the game saves by default: $XDG_DATA_HOME/citydrive, else $HOME/.local/share/citydrive;
// none when neither variable is set to an absolute path.
std::optional<std::filesystem::path> DefaultSaveFolder(const char* xdgDataHome, const char* home);

// Reads the arguments after the program name. Defaults that depend on the machine are passed in.
std::variant<AppOptions, OptionsError> ParseOptions(const std::vector<std::string_view>& args,
                                                    const std::filesystem::path& defaultContent,
                                                    const std::optional<std::filesystem::path>& defaultSave);

std::string_view UsageText();

}  // namespace citydrive_app

/*
 * Turns the command line into either an AppOptions or one line of error text. ParseOptions walks
 * the arguments once from left to right, sets the field behind each option, and returns at the
 * first argument it cannot use. The Read functions each take the text of one value and give
 * nothing when it is malformed; the error is then worded by Bad. Timed window events go through
 * AddInTimeOrder, which keeps each list sorted as it grows. A repeated single-valued option keeps
 * its last value, while timed ones add up.
 */
#include "app/Options.h"

#include <cstdint>
#include <cstdio>
#include <utility>

#include "app/OptionValues.h"
#include "engine/platform/Culture.h"

namespace citydrive_app {

namespace {

// The defaults named here are typed by hand and repeat the initial values and time limits in
// AppOptions, so a change to one needs the same change in the other.
constexpr std::string_view kUsage =
    "usage: citydrive [options]\n"
    "       citydrive lab ...  many simulated players and their ads (citydrive lab --help)\n"
    "  --content DIR       the game's content (default: the shipped content)\n"
    "  --save DIR          where progress is saved (default: $XDG_DATA_HOME/citydrive or\n"
    "                      ~/.local/share/citydrive)\n"
    "  --seed N            seed of the game's and the ad network's randomness (default 1)\n"
    "  --seconds S         stop after S seconds of real time: simulated headless, the wall\n"
    "                      clock's in a window (default: once a level of every kind is done,\n"
    "                      at most an hour; a script alone 150 or to its last action)\n"
    "  --missions N        stop once N levels are completed (at most an hour unless --seconds)\n"
    "  --network on|off    whether the device has a network at launch (default on)\n"
    "  --culture NAME      the device's culture, e.g. en-US (default: invariant)\n"
    "  --clock TIME        the device's local time at launch, YYYY-MM-DD HH:MM:SS\n"
    "                      (default 2026-03-14 09:26:53)\n"
    "  --memory-mb N       the device's memory in megabytes (default 4096)\n"
    "  --cores N           the device's processor count (default 8)\n"
    "  --fill-rate F       share of ad requests the ad network fills, 0 to 1 (default 0.9)\n"
    "  --script FILE       play the session script FILE (JSON lines); only it acts\n"
    "  --autopilot         let the autopilot play alongside the script\n"
    "  --record FILE       write what this run did as a session script\n"
    "  --events FILE       write what happened (ads, coins, missions, offers) as JSON lines\n"
    "  --frame-times FILE  write each frame's wall time, store flushes, steps, scene, step length,\n"
    "                      mission in play\n"
    "  --print-store       print the saved store as JSON at the end\n"
    "  --quiet             do not print the engine log\n"
    "  --window            play in a window on the wall clock (a script's times are then wall\n"
    "                      seconds; the autopilot plays only with --autopilot)\n"
    "  --window-if-possible  play in a window if one can be opened, else headless\n"
    "  --headless          play without a window (the default)\n"
    "  --size WxH          the window's size in pixels (default 1280x720)\n"
    "  --portrait          the window upright: its longer side vertical\n"
    "  --fullscreen        the window fills the screen\n"
    "  --screenshot S:FILE the window saves its frame at S seconds as the PNG file FILE\n"
    "  --click S:X,Y[,H]   the window gets a left click at pixel X,Y at S seconds, held for\n"
    "                      H seconds (default: let go at once)\n"
    "  --key S:NAME[,H]    the window gets the key NAME (Escape, W, Space...) at S seconds,\n"
    "                      held for H seconds (default: let go at once)\n"
    "  --help              show this text\n";

// With option --cores, value 0 and the wanted text "a whole number from 1" this gives: citydrive:
// --cores "0": expected a whole number from 1 (see --help). The value is quoted so that an empty
// one still shows.
OptionsError Bad(std::string_view option, std::string_view value, std::string_view wanted) {
    return {"citydrive: " + std::string(option) + " " + Quoted(value) + ": expected " + std::string(wanted) +
            " (see --help)"};
}

// Checks the shape of the text here and leaves the fields, such as a month of 13, to FromParts as
// they were read.
std::optional<engine::DateTime> ReadClock(std::string_view text) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    char separator = 0;
    char tail = 0;
    // sscanf needs a terminated string, which a string_view does not promise.
    const std::string copy(text);
    // Seven conversions mean the text ended after the seconds: a further character would fill
    // `tail` and make eight. The length check adds what the widths do not, since %2d also takes
    // one digit: "2026-3-14 09:26:53" converts seven fields but has 18 characters, and is refused.
    if (std::sscanf(copy.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d%c", &year, &month, &day, &separator, &hour,
                    &minute, &second, &tail) != 7 ||
        (separator != ' ' && separator != 'T') || copy.size() != 19)
        return std::nullopt;
    // The separator, a space or a T, is dropped once checked; both forms give the same time.
    return engine::DateTime::FromParts(year, month, day, hour, minute, second);
}

// "1280x720": both sides within what a window can be.
std::optional<std::pair<int, int>> ReadSize(std::string_view text) {
    const auto x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    // ReadInt wants the whole text to be the number, so "1280x720x2" fails on its height "720x2"
    // and "x720" on its empty width. The 64 is the least side allowed; the largest is checked
    // below for both sides together.
    const auto width = ReadInt<int>(text.substr(0, x), 64);
    const auto height = ReadInt<int>(text.substr(x + 1), 64);
    constexpr int kLargest = 16384;
    if (!width || !height || *width > kLargest || *height > kLargest) return std::nullopt;
    return std::pair{*width, *height};
}

// "2.5:shot.png"
std::optional<AppOptions::Screenshot> ReadScreenshot(std::string_view text) {
    const auto colon = text.find(':');
    // The first colon splits the text, so the file name may hold more of them: "2.5:a:b.png" saves
    // to "a:b.png". A colon at the very end leaves no file name and is refused.
    if (colon == std::string_view::npos || colon + 1 == text.size()) return std::nullopt;
    const auto at = ReadNumber(text.substr(0, colon));
    if (!at || *at < 0) return std::nullopt;
    return AppOptions::Screenshot{*at, std::filesystem::path(text.substr(colon + 1))};
}

// "1.5:810,440", or held for 2 seconds "1.5:810,440,2"
std::optional<AppOptions::Click> ReadClick(std::string_view text) {
    const auto colon = text.find(':');
    const auto comma = text.find(',');
    // A comma before the colon, as in "1,5:810,440", must be refused here: the length comma -
    // colon - 1 below is unsigned and would wrap around to a huge count.
    if (colon == std::string_view::npos || comma == std::string_view::npos || comma < colon)
        return std::nullopt;
    const auto second = text.find(',', comma + 1);
    const auto at = ReadNumber(text.substr(0, colon));
    const auto x = ReadNumber(text.substr(colon + 1, comma - colon - 1));
    // In "1.5:810,440,2" the colon is at 3 and the commas at 7 and 11, so y takes 11 - 7 - 1 = 3
    // characters, "440". Without a second comma, npos as the count takes the rest of the text.
    const auto y =
        ReadNumber(text.substr(comma + 1, second == std::string_view::npos ? second : second - comma - 1));
    // Leaving the hold out means 0, but a trailing comma with nothing after it is an error,
    // because ReadNumber refuses empty text. A fourth field fails too, as "2,5" is not one number.
    const auto hold =
        second == std::string_view::npos ? std::optional<double>(0) : ReadNumber(text.substr(second + 1));
    if (!at || !x || !y || !hold || *at < 0 || *x < 0 || *y < 0 || *hold < 0) return std::nullopt;
    return AppOptions::Click{*at, static_cast<float>(*x), static_cast<float>(*y), *hold};
}

// "20:Escape", or held for 2 seconds "20:W,2"; the window checks that SDL knows the name.
std::optional<AppOptions::Key> ReadKey(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    // Searching from the colon makes this the comma between name and hold. One inside the seconds,
    // as in "1,5:W", stays in the text given to ReadNumber, which refuses it.
    const auto comma = text.find(',', colon);
    const auto at = ReadNumber(text.substr(0, colon));
    const std::string_view name =
        text.substr(colon + 1, comma == std::string_view::npos ? comma : comma - colon - 1);
    const auto hold =
        comma == std::string_view::npos ? std::optional<double>(0) : ReadNumber(text.substr(comma + 1));
    if (!at || !hold || *at < 0 || *hold < 0 || name.empty()) return std::nullopt;
    // The name is copied into the Key, which therefore does not depend on the argument's text
    // staying alive.
    return AppOptions::Key{*at, std::string(name), *hold};
}

// Appends a timed item read from `value` to its list, which the window plays in time order; the
// error says the form `wanted`, or that the time comes before that of the `kind` before it.
template <class Item>
std::optional<OptionsError> AddInTimeOrder(std::vector<Item>& list, std::optional<Item> item,
                                           std::string_view option, std::string_view value,
                                           std::string_view wanted, std::string_view kind) {
    if (!item) return Bad(option, value, wanted);
    // Equal times are accepted and keep their command-line order. The order holds within one list
    // only: a key at 1 second may follow a click at 5.
    if (!list.empty() && item->t < list.back().t)
        return Bad(option, value, "a time no earlier than the " + std::string(kind) + " before it");
    // Reached only after both checks, so a refused item leaves the list as it was.
    list.push_back(std::move(*item));
    return std::nullopt;
}

}  // namespace

// A null, empty or relative value counts as not set, because the first character has to be a
// slash. With XDG_DATA_HOME "data" and HOME "/home/u" the result is
// /home/u/.local/share/citydrive.
std::optional<std::filesystem::path> DefaultSaveFolder(const char* xdgDataHome, const char* home) {
    if (xdgDataHome && xdgDataHome[0] == '/') return std::filesystem::path(xdgDataHome) / "citydrive";
    if (home && home[0] == '/') return std::filesystem::path(home) / ".local/share/citydrive";
    return std::nullopt;
}

// Does not look at the environment or the disk itself: `defaultSave` may be empty, and that
// matters only when no --save was given.
std::variant<AppOptions, OptionsError> ParseOptions(const std::vector<std::string_view>& args,
                                                    const std::filesystem::path& defaultContent,
                                                    const std::optional<std::filesystem::path>& defaultSave) {
    AppOptions o;
    o.contentFolder = defaultContent;
    bool saveGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Help does not end the parsing, so a bad argument after it is still reported as an error.
        if (arg == "--help" || arg == "-h") {
            o.help = true;
            continue;
        }
        if (arg == "--quiet") {
            o.quiet = true;
            continue;
        }
        if (arg == "--print-store") {
            o.printStore = true;
            continue;
        }
        if (arg == "--autopilot") {
            o.autopilot = true;
            continue;
        }
        // The last of these three wins. Each sets both fields, so --headless after
        // --window-if-possible also takes the fallback back.
        if (arg == "--window" || arg == "--headless" || arg == "--window-if-possible") {
            o.window = arg != "--headless";
            o.headlessFallback = arg == "--window-if-possible";
            continue;
        }
        if (arg == "--portrait") {
            o.portrait = true;
            continue;
        }
        if (arg == "--fullscreen") {
            o.fullscreen = true;
            continue;
        }
        // Has to list the same names as the branches below. A name missing here is reported as
        // unknown before its branch is reached, and a name without a branch would swallow its
        // value and change nothing.
        static constexpr std::string_view kWithValue[] = {
            "--content", "--save",    "--seed",      "--seconds",    "--missions", "--network",
            "--culture", "--clock",   "--memory-mb", "--cores",      "--fill-rate", "--script",
            "--record",  "--events",  "--frame-times", "--size",     "--screenshot", "--click",
            "--key"};
        bool known = false;
        for (std::string_view name : kWithValue) known = known || arg == name;
        if (!known) return OptionsError{"citydrive: unknown option " + Quoted(arg) + " (see --help)"};
        if (i + 1 >= args.size())
            return OptionsError{"citydrive: " + std::string(arg) + " needs a value (see --help)"};
        // Steps past the value, so the loop does not read it as an option of its own.
        const std::string_view value = args[++i];

        if (arg == "--content" || arg == "--save" || arg == "--script" || arg == "--record" ||
            arg == "--events" || arg == "--frame-times") {
            if (value.empty()) return Bad(arg, value, "a path");
            const std::filesystem::path path(value);
            if (arg == "--content") o.contentFolder = path;
            if (arg == "--save") {
                o.saveFolder = path;
                saveGiven = true;
            }
            if (arg == "--script") o.script = path;
            if (arg == "--record") o.record = path;
            if (arg == "--events") o.events = path;
            if (arg == "--frame-times") o.frameTimes = path;
        } else if (arg == "--seed") {
            // Read as unsigned 64-bit, so a minus sign or a number too large for the type is
            // refused instead of wrapping around.
            const auto seed = ReadInt<std::uint64_t>(value, 0);
            if (!seed) return Bad(arg, value, "a whole number from 0");
            o.seed = *seed;
        } else if (arg == "--seconds") {
            const auto seconds = ReadNumber(value);
            // "inf" is refused by ReadNumber. A window without a limit comes from leaving out both
            // --seconds and --missions, for which TimeLimit returns infinity.
            if (!seconds || *seconds <= 0) return Bad(arg, value, "a finite number of seconds above 0");
            o.seconds = *seconds;
        } else if (arg == "--missions") {
            const auto missions = ReadInt<int>(value, 1);
            if (!missions) return Bad(arg, value, "a whole number from 1");
            o.missions = *missions;
        } else if (arg == "--network") {
            if (value != "on" && value != "off") return Bad(arg, value, "on or off");
            o.networkOn = value == "on";
        } else if (arg == "--culture") {
            // A name the engine does not know would quietly play in the invariant culture.
            static constexpr std::string_view kInvariantNames[] = {"", "C", "POSIX", "invariant"};
            bool invariant = false;
            for (std::string_view name : kInvariantNames) invariant = invariant || value == name;
            // FromName answers an unknown name with a culture whose own name is empty, the same as
            // the invariant one. That is why the accepted invariant names are tested first:
            // otherwise "C" would look like a mistake.
            if (!invariant && engine::Culture::FromName(value).name().empty())
                return Bad(arg, value, "a known culture such as en-US, de-DE or invariant");
            o.culture = std::string(value);
        } else if (arg == "--clock") {
            const auto clock = ReadClock(value);
            if (!clock) return Bad(arg, value, "a date and time, YYYY-MM-DD HH:MM:SS");
            o.clock = *clock;
        } else if (arg == "--memory-mb" || arg == "--cores") {
            // Both options share one rule, at least 1 and within an int, and differ only in the
            // field that is set.
            const auto count = ReadInt<int>(value, 1);
            if (!count) return Bad(arg, value, "a whole number from 1");
            (arg == "--cores" ? o.cores : o.memoryMb) = *count;
        } else if (arg == "--size") {
            const auto size = ReadSize(value);
            if (!size) return Bad(arg, value, "a size in pixels, WxH, each from 64 to 16384");
            o.windowWidth = size->first;
            o.windowHeight = size->second;
        } else if (arg == "--screenshot") {
            // AddInTimeOrder returns nothing on success, so this branch is taken only with an
            // error to pass on. The two branches below work the same way.
            if (auto bad = AddInTimeOrder(o.screenshots, ReadScreenshot(value), arg, value,
                                          "SECONDS:FILE, seconds from 0", "screenshot"))
                return *bad;
        } else if (arg == "--click") {
            if (auto bad = AddInTimeOrder(o.clicks, ReadClick(value), arg, value,
                                          "SECONDS:X,Y or SECONDS:X,Y,HOLD, each from 0", "click"))
                return *bad;
        } else if (arg == "--key") {
            if (auto bad = AddInTimeOrder(o.keys, ReadKey(value), arg, value,
                                          "SECONDS:NAME or SECONDS:NAME,HOLD, seconds from 0", "key"))
                return *bad;
        } else if (arg == "--fill-rate") {
            const auto rate = ReadNumber(value);
            // ReadNumber has already refused NaN, which would slip through both comparisons.
            if (!rate || *rate < 0 || *rate > 1) return Bad(arg, value, "a number from 0 to 1");
            o.fillRate = *rate;
        }
    }
    // Runs after the loop, since --save or --help may come anywhere. Help is let through without a
    // save folder, so the usage text can be had on a machine where neither variable is set.
    if (!saveGiven && !o.help) {
        if (!defaultSave)
            return OptionsError{"citydrive: no save folder: set HOME or XDG_DATA_HOME, or pass --save DIR"};
        o.saveFolder = *defaultSave;
    }
    return o;
}

std::string_view UsageText() {
    return kUsage;
}

}  // namespace citydrive_app

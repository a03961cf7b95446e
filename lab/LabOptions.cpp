/*
 * Turns command-line words into option structs for the lab and for its merge, or into one finished
 * error message. Both parsers walk the arguments once, from left to right, and return at the first
 * problem, so a caller gets either complete options or an error and never a half-filled struct.
 * Nothing is printed here and no folder is touched: whether a path exists is for the caller to
 * find out.
 */
#include "lab/LabOptions.h"

#include <cstdint>

#include "app/OptionValues.h"

namespace citydrive_lab {

namespace {

// The defaults quoted in this text are kept by hand; the values themselves are set in LabOptions
// and ParseLabOptions, so a change there has to be repeated here.
constexpr std::string_view kUsage =
    "usage: citydrive lab [options]\n"
    "       citydrive lab merge DIR... --report OUT\n"
    "Plays simulated players offline, each on its own save folder, and reports what the ad pacing\n"
    "did to them.\n"
    "  --players N         players (default 8)\n"
    "  --days D            days each player plays, the device clock moved between sessions (default 1)\n"
    "  --mix LIST          profile weights, e.g. watcher=2,casual=1,closer=1,flaky=1 (default: even);\n"
    "                      watcher: long sessions, every video; casual: short sessions, the\n"
    "                      background; closer: closes every ad; flaky: the network comes and goes\n"
    "  --seed N            seed of the players (default 1)\n"
    "  --session-minutes M length of a long session in simulated minutes (default 10)\n"
    "  --min-gap S         real seconds that should part two full-screen ads (default 30)\n"
    "  --jobs N            sessions played side by side (default: the cores)\n"
    "  --variant NAME=DIR  play the same players on the content in DIR; twice or more for A/B\n"
    "  --shard K/M         play only the K-th of M slices of the players\n"
    "  --report DIR        write DIR/sessions.jsonl, DIR/lab.json and DIR/report.html\n"
    "                      (without it the session lines go to standard output)\n"
    "  --keep DIR          keep each session's script, events, log and save folder in DIR\n"
    "  --help              show this text\n"
    "merge: combines the report folders of the shards of one lab into OUT, as one run would.\n";

using citydrive_app::Quoted;
using citydrive_app::ReadInt;
using citydrive_app::ReadNumber;

// Builds the message for a value that was given but does not fit: option, quoted value, then what
// was expected. `wanted` must read on after "expected".
LabOptionsError Bad(std::string_view option, std::string_view value, std::string_view wanted) {
    return {"citydrive lab: " + std::string(option) + " " + Quoted(value) + ": expected " +
            std::string(wanted) + " (see citydrive lab --help)"};
}

// Variant names become keys of the lines and labels of the report: plain words only.
bool PlainName(std::string_view name) {
    // The length is limited to 40 characters, and the empty name is refused here as well.
    if (name.empty() || name.size() > 40) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
              c == '_'))
            return false;
    return true;
}

}  // namespace

// Starts from the defaults in LabOptions and overwrites them option by option. A repeated option
// replaces its earlier value, except --variant, which adds another entry. `cores` only sets the
// default for --jobs.
std::variant<LabOptions, LabOptionsError> ParseLabOptions(const std::vector<std::string_view>& args,
                                                          const std::filesystem::path& defaultContent,
                                                          int cores) {
    LabOptions o;
    o.jobs = cores > 0 ? cores : 1;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on after --help, so a faulty option elsewhere on the line is still
            // reported as an error instead of the help being shown.
            o.help = true;
            continue;
        }
        // The options that take a value. A new option must be added here as well as to the chain
        // below, or it is refused as unknown. Checking the name first also means that a mistyped
        // last option is called unknown, not short of a value.
        static constexpr std::string_view kWithValue[] = {
            "--players", "--days",   "--mix",  "--seed",    "--jobs",           "--variant",
            "--shard",   "--report", "--keep", "--min-gap", "--session-minutes"};
        bool known = false;
        for (std::string_view name : kWithValue) known = known || arg == name;
        if (!known)
            return LabOptionsError{"citydrive lab: unknown option " + Quoted(arg) +
                                   " (see citydrive lab --help)"};
        if (i + 1 >= args.size())
            return LabOptionsError{"citydrive lab: " + std::string(arg) +
                                   " needs a value (see citydrive lab --help)"};
        // Steps past the value, so the loop does not read it as an option. Whatever follows is
        // taken, even a word that starts with dashes.
        const std::string_view value = args[++i];
        if (arg == "--players" || arg == "--days" || arg == "--jobs") {
            // Days stop at 365; players and jobs share the upper limit of 1000000. One branch
            // serves all three, and the chained choice below picks the field to set.
            const auto n = ReadInt(value, 1, arg == "--days" ? 365 : 1000000);
            if (!n)
                return Bad(arg, value,
                           arg == "--days" ? "a whole number from 1 to 365" : "a whole number from 1");
            (arg == "--players" ? o.players : arg == "--days" ? o.days : o.jobs) = *n;
        } else if (arg == "--mix") {
            const auto mix = Mix::Parse(value);
            if (!mix)
                return Bad(arg, value, "weights such as watcher=2,casual=1,closer=1,flaky=1, not all 0");
            o.mix = *mix;
        } else if (arg == "--seed") {
            // Read as an unsigned 64-bit number to match the seed field, with 0 allowed.
            const auto seed = ReadInt<std::uint64_t>(value, 0);
            if (!seed) return Bad(arg, value, "a whole number from 0");
            o.seed = *seed;
        } else if (arg == "--session-minutes" || arg == "--min-gap") {
            const auto n = ReadNumber(value);
            // One day in the option's own unit: 1440 minutes for a session, 86400 seconds for the
            // gap. Zero is refused for both.
            const double most = arg == "--session-minutes" ? 24 * 60 : 24 * 3600;
            if (!n || *n <= 0 || *n > most) return Bad(arg, value, "a number above 0");
            (arg == "--session-minutes" ? o.sessionMinutes : o.minGap) = *n;
        } else if (arg == "--variant") {
            // Splits at the first equals sign, so the folder may contain more of them:
            // "b=data/x=1" gives the name "b" and the folder "data/x=1".
            const std::size_t equals = value.find('=');
            const std::string_view name = value.substr(0, equals);
            if (equals == std::string_view::npos || !PlainName(name) || equals + 1 == value.size())
                return Bad(arg, value, "NAME=DIR, the name in letters, digits, - and _");
            // Names tell the variants apart in the session lines, and Merge looks up their order
            // by name, so each may be used only once.
            for (const Variant& v : o.variants)
                if (v.name == name) return Bad(arg, value, "a name not used by another --variant");
            o.variants.push_back({std::string(name), std::filesystem::path(value.substr(equals + 1))});
        } else if (arg == "--shard") {
            // "2/4" sets index 2 and count 4, and InShard then picks players 1, 5, 9 and so on,
            // counted from 0. Without a slash both halves stay empty and the check below refuses
            // the value.
            const std::size_t slash = value.find('/');
            const auto k =
                slash == std::string_view::npos ? std::nullopt : ReadInt(value.substr(0, slash), 1, 1000000);
            const auto m =
                slash == std::string_view::npos ? std::nullopt : ReadInt(value.substr(slash + 1), 1, 1000000);
            // Keeps the index between 1 and the count, and the count above zero, which InShard
            // needs for its remainder.
            if (!k || !m || *k > *m) return Bad(arg, value, "K/M with 1 <= K <= M");
            o.shardIndex = *k;
            o.shardCount = *m;
        } else if (arg == "--report" || arg == "--keep") {
            if (value.empty()) return Bad(arg, value, "a folder");
            (arg == "--report" ? o.report : o.keep) = std::filesystem::path(value);
        }
    }
    // The default content is used only when no variant was named. To compare it with another
    // folder, it has to be given as a --variant too.
    if (o.variants.empty()) o.variants.push_back({"shipped", defaultContent});
    return o;
}

// Words that do not start with two dashes are taken as shard folders, in the order given, and may
// stand before or after --report.
std::variant<MergeOptions, LabOptionsError> ParseMergeOptions(const std::vector<std::string_view>& args) {
    MergeOptions o;
    bool reportGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--report") {
            if (i + 1 >= args.size() || args[i + 1].empty())
                return LabOptionsError{
                    "citydrive lab merge: --report needs a folder (see citydrive lab --help)"};
            // The index moves on here, so the output folder is not also taken for a shard folder.
            o.report = args[++i];
            reportGiven = true;
        } else if (arg.starts_with("--")) {
            return LabOptionsError{"citydrive lab merge: unknown option " + Quoted(arg) +
                                   " (see citydrive lab --help)"};
        } else {
            o.folders.emplace_back(arg);
        }
    }
    // Asked before the checks for completeness, so --help works without --report or any folder.
    if (o.help) return o;
    if (!reportGiven)
        return LabOptionsError{"citydrive lab merge: --report OUT is needed (see citydrive lab --help)"};
    if (o.folders.empty()) return LabOptionsError{"citydrive lab merge: name the shards' report folders"};
    return o;
}

// The view refers to a literal that lives as long as the program, so callers may keep it.
std::string_view LabUsageText() {
    return kUsage;
}

}  // namespace citydrive_lab

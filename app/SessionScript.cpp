/*
 * Turns session script text into ScriptAction values and back. ReadScript assembles lines from a
 * file read in chunks, hands each non-blank one to ParseScriptLine, then checks its time against
 * the run's end and the line before. ParseScriptLine looks the action up in kKinds, refuses keys
 * that the action does not list, and reads the rest through small typed readers that throw
 * ScriptError; ReadScript puts the file and line in front of such a message. FormatScriptLine
 * takes its action names from the same table, so a new key has to be added to the table and to
 * both switches.
 */
#include "app/SessionScript.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/Format.h"
#include "engine/core/JsonNesting.h"
#include "engine/core/ReflectionJson.h"

namespace citydrive_app {

namespace {

using nlohmann::json;

// Each action's name and the keys it may have besides "t" and "action".
struct KindInfo {
    ActionKind kind;
    std::string_view name;
    // Five is the longest list, used in full by drive and walk; a sixth key for one action needs a
    // wider array.
    std::array<std::string_view, 5> keys;
};
constexpr KindInfo kKinds[] = {
    {ActionKind::Press, "press", {"object"}},
    {ActionKind::Call, "call", {"operation", "arg"}},
    {ActionKind::Drive, "drive", {"throttle", "brake", "handbrake", "steering", "for"}},
    {ActionKind::Walk, "walk", {"x", "y", "run", "jump", "for"}},
    {ActionKind::Pause, "pause", {}},
    {ActionKind::Resume, "resume", {}},
    {ActionKind::Network, "network", {"on"}},
    {ActionKind::Clock, "clock", {"hours"}},
    {ActionKind::FillRate, "fill-rate", {"value"}},
    {ActionKind::CloseAd, "close-ad", {}},
    {ActionKind::WatchAd, "watch-ad", {}},
    {ActionKind::Quit, "quit", {}},
};

// Each ActionKind has a row, so the last line is reached only by a value outside the enumeration
// or by a new kind left out of the table, which would be written as "press".
const KindInfo& InfoOf(ActionKind kind) {
    for (const KindInfo& k : kKinds)
        if (k.kind == kind) return k;
    return kKinds[0];
}

[[noreturn]] void Fail(const std::string& what) {
    throw ScriptError(what);
}

double Number(const json& j, std::string_view key, double least, double most, bool required,
              double fallback) {
    const auto it = j.find(key);
    if (it == j.end()) {
        if (required) Fail("\"" + std::string(key) + "\" is missing");
        return fallback;
    }
    if (!it->is_number()) Fail("\"" + std::string(key) + "\" must be a number");
    const double value = it->get<double>();
    if (!std::isfinite(value) || value < least || value > most)
        Fail("\"" + std::string(key) + "\" must be from " + engine::Format::General(least) + " to " +
             engine::Format::General(most) + ", not " + it->dump());
    return value;
}

bool Flag(const json& j, std::string_view key, bool fallback) {
    const auto it = j.find(key);
    if (it == j.end()) return fallback;
    if (!it->is_boolean()) Fail("\"" + std::string(key) + "\" must be true or false");
    return it->get<bool>();
}

std::string Text(const json& j, std::string_view key) {
    const auto it = j.find(key);
    if (it == j.end()) Fail("\"" + std::string(key) + "\" is missing");
    if (!it->is_string() || it->get_ref<const std::string&>().empty())
        Fail("\"" + std::string(key) + "\" must be a non-empty text");
    return it->get<std::string>();
}

// The JSON type picks the variant's alternative, so 2 becomes an int and 2.0 a float. A missing
// "arg" gives the empty argument, which FormatScriptLine writes as no key at all.
engine::OperationArgument Argument(const json& j) {
    const auto it = j.find("arg");
    if (it == j.end()) return {};
    if (it->is_boolean()) return it->get<bool>();
    // Tested before is_number, which is true for whole numbers too and would turn them into
    // floats.
    if (it->is_number_integer()) {
        const auto value = it->get<std::int64_t>();
        if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
            Fail("\"arg\" " + it->dump() + " does not fit a 32-bit integer");
        return static_cast<int>(value);
    }
    if (it->is_number()) return static_cast<float>(it->get<double>());
    if (it->is_string()) return it->get<std::string>();
    Fail("\"arg\" must be a whole number, a number, true/false or a text");
}

// Floats are written through double, which holds them exactly, so they read back unchanged.
void AppendNumber(std::string& out, std::string_view key, double value) {
    out += ", \"";
    out += key;
    out += "\": ";
    engine::Format::AppendGeneral(out, value);
}

void AppendFlag(std::string& out, std::string_view key, bool value) {
    out += ", \"";
    out += key;
    out += "\": ";
    out += value ? "true" : "false";
}

void AppendText(std::string& out, std::string_view key, const std::string& value) {
    out += ", \"";
    out += key;
    out += "\": ";
    out += engine::JsonText(value);
}

constexpr double kMaxSeconds = 1e9;

}  // namespace

ScriptAction ParseScriptLine(std::string_view line) {
    // An action is one object of plain values; deeper text is refused before it is built.
    constexpr std::size_t kMaxNesting = 8;
    if (engine::JsonNestingDepth(line, kMaxNesting) > kMaxNesting)
        Fail("nested deeper than " + engine::Format::Int(kMaxNesting) + " levels");
    // With exceptions turned off, bad text comes back as a discarded value. A json exception would
    // pass by the handler in ReadScript, which catches only ScriptError, and the message would
    // lose its line number.
    const json j = json::parse(line, nullptr, false);
    if (j.is_discarded()) Fail("not valid JSON");
    if (!j.is_object()) Fail("expected an object like {\"t\": 1, \"action\": \"quit\"}");

    ScriptAction a;
    a.t = Number(j, "t", 0, kMaxSeconds, true, 0);
    const std::string action = Text(j, "action");
    const auto found = std::find_if(std::begin(kKinds), std::end(kKinds),
                                    [&](const KindInfo& k) { return k.name == action; });
    if (found == std::end(kKinds)) Fail("unknown action \"" + action + "\"");
    a.kind = found->kind;
    const auto& allowed = found->keys;
    // The switch below reads only the keys it knows and gives missing inputs a default, so without
    // this check a misspelt "throtle" would pass silently as a throttle of 0.
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "t" || it.key() == "action") continue;
        // The unused places of a kind's key list are empty, and no key is empty.
        if (it.key().empty() || std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end())
            Fail("\"" + action + "\" takes no \"" + it.key() + "\"");
    }

    switch (a.kind) {
        case ActionKind::Press:
            a.name = Text(j, "object");
            break;
        case ActionKind::Call:
            a.name = Text(j, "operation");
            if (a.name.find('.') == std::string::npos) Fail("\"operation\" must be \"Type.Operation\"");
            a.argument = Argument(j);
            break;
        case ActionKind::Drive:
            // Inputs left out are neutral, but "for" has no default: the line must say how long
            // they are held. The range is checked as a double, before the narrowing to float.
            a.drive.throttle = static_cast<float>(Number(j, "throttle", 0, 1, false, 0));
            a.drive.brake = static_cast<float>(Number(j, "brake", 0, 1, false, 0));
            a.drive.handbrake = static_cast<float>(Number(j, "handbrake", 0, 1, false, 0));
            a.drive.steering = static_cast<float>(Number(j, "steering", -1, 1, false, 0));
            a.duration = Number(j, "for", 0, kMaxSeconds, true, 0);
            break;
        case ActionKind::Walk:
            a.move.x = static_cast<float>(Number(j, "x", -1, 1, false, 0));
            a.move.y = static_cast<float>(Number(j, "y", -1, 1, false, 0));
            a.run = Flag(j, "run", false);
            a.jump = Flag(j, "jump", false);
            a.duration = Number(j, "for", 0, kMaxSeconds, true, 0);
            break;
        case ActionKind::Network:
            // Flag would take a missing key as its fallback, true, so absence is refused first.
            if (!j.contains("on")) Fail("\"on\" is missing");
            a.on = Flag(j, "on", true);
            break;
        case ActionKind::Clock:
            // The upper bound is 876000 hours, a hundred years of 365 days.
            a.value = Number(j, "hours", 0, 24.0 * 365 * 100, true, 0);
            break;
        case ActionKind::FillRate:
            a.value = Number(j, "value", 0, 1, true, 0);
            break;
        default:
            break;
    }
    return a;
}

// Drive and walk lines spell out inputs that are zero or false, though the parser would accept
// them missing.
std::string FormatScriptLine(const ScriptAction& a) {
    std::string out = "{\"t\": ";
    engine::Format::AppendGeneral(out, a.t);
    out += ", \"action\": \"";
    out += InfoOf(a.kind).name;
    out += '"';
    switch (a.kind) {
        case ActionKind::Press:
            AppendText(out, "object", a.name);
            break;
        case ActionKind::Call:
            AppendText(out, "operation", a.name);
            if (const int* i = std::get_if<int>(&a.argument)) {
                out += ", \"arg\": ";
                engine::Format::AppendInt(out, *i);
            } else if (const float* f = std::get_if<float>(&a.argument)) {
                // A float written as a whole number would read back as an int.
                AppendNumber(out, "arg", *f);
                // The search starts at the last space, just before the number, so the dot in
                // "Type.Operation" is not mistaken for a decimal point. With 2.0f the text ends in
                // "2" and becomes "2.0".
                if (out.find_first_of(".E", out.rfind(' ')) == std::string::npos) out += ".0";
            } else if (const bool* b = std::get_if<bool>(&a.argument)) {
                AppendFlag(out, "arg", *b);
            } else if (const std::string* s = std::get_if<std::string>(&a.argument)) {
                AppendText(out, "arg", *s);
            }
            break;
        case ActionKind::Drive:
            AppendNumber(out, "throttle", a.drive.throttle);
            AppendNumber(out, "brake", a.drive.brake);
            AppendNumber(out, "handbrake", a.drive.handbrake);
            AppendNumber(out, "steering", a.drive.steering);
            AppendNumber(out, "for", a.duration);
            break;
        case ActionKind::Walk:
            AppendNumber(out, "x", a.move.x);
            AppendNumber(out, "y", a.move.y);
            AppendFlag(out, "run", a.run);
            AppendFlag(out, "jump", a.jump);
            AppendNumber(out, "for", a.duration);
            break;
        case ActionKind::Network:
            AppendFlag(out, "on", a.on);
            break;
        case ActionKind::Clock:
            AppendNumber(out, "hours", a.value);
            break;
        case ActionKind::FillRate:
            AppendNumber(out, "value", a.value);
            break;
        default:
            break;
    }
    out += '}';
    return out;
}

namespace {

// The shifts drop any remainder, so this suits round limits: 16 << 20 bytes gives "16 MiB" and 64
// << 10 gives "64 KiB".
std::string Limit(std::size_t bytes) {
    return bytes >= (std::size_t{1} << 20)
               ? engine::Format::Int(static_cast<std::int64_t>(bytes >> 20)) + " MiB"
               : engine::Format::Int(static_cast<std::int64_t>(bytes >> 10)) + " KiB";
}

// Closes the file on every way out.
struct ScriptFile {
    int fd;
    ~ScriptFile() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

std::vector<ScriptAction> ReadScript(const std::filesystem::path& file, double lastTime) {
    const std::string name = file.string();
    // Non-blocking, so that a pipe in place of the file is refused rather than waited on.
    const ScriptFile in{::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (in.fd < 0) throw ScriptError(name + ": cannot be read");
    struct stat info {};
    // Opening a folder for reading succeeds, so it is caught here. Asking the descriptor rather
    // than the path describes the file that was really opened.
    if (::fstat(in.fd, &info) != 0 || S_ISDIR(info.st_mode)) throw ScriptError(name + ": cannot be read");
    if (!S_ISREG(info.st_mode)) throw ScriptError(name + ": cannot be read (not a regular file)");
    const std::string tooLarge =
        name + ": larger than the limit of " + Limit(kMaxScriptBytes) + " for a script";
    if (static_cast<std::uintmax_t>(info.st_size) > kMaxScriptBytes) throw ScriptError(tooLarge);

    std::vector<ScriptAction> actions;
    // Counted from 1 and raised by take for blank lines as well, so messages give the line number
    // an editor shows.
    int number = 1;
    // Finishes one line: strips the carriage return of a CRLF ending, parses the line unless it is
    // blank, checks its time, then empties the buffer for the next one. The action is stored
    // before its time is checked; a throw discards the whole vector.
    auto take = [&](std::string& line) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") != std::string::npos) {
            const std::string place = name + ":" + std::to_string(number) + ": ";
            try {
                actions.push_back(ParseScriptLine(line));
            } catch (const ScriptError& e) {
                throw ScriptError(place + e.what());
            }
            const double t = actions.back().t;
            // The tolerance admits an action at the very end: for a run of 3600 s, 3600.0000005 is
            // accepted and 3600.001 refused.
            if (t > lastTime + kTimeTolerance)
                throw ScriptError(place + "\"t\" " + engine::Format::General(t) +
                                  " is past the end of the run at " + engine::Format::General(lastTime) +
                                  " s");
            // Equal times are allowed, so a drive and a walk may start together. The new action is
            // already in the vector, which puts the one before it at size() - 2.
            if (actions.size() > 1 && t < actions[actions.size() - 2].t)
                throw ScriptError(place + "\"t\" " + engine::Format::General(t) +
                                  " is earlier than the line before (" +
                                  engine::Format::General(actions[actions.size() - 2].t) + ")");
        }
        line.clear();
        ++number;
    };
    std::string line;
    std::size_t total = 0;
    char chunk[16384];
    for (;;) {
        const ssize_t n = ::read(in.fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw ScriptError(name + ": cannot be read");
        if (n == 0) break;
        // It may grow while it is read.
        total += static_cast<std::size_t>(n);
        if (total > kMaxScriptBytes) throw ScriptError(tooLarge);
        for (const char c : std::string_view(chunk, static_cast<std::size_t>(n))) {
            if (c == '\n') {
                take(line);
                continue;
            }
            // Tested before the byte is added, so a line may hold exactly 65536 bytes, a carriage
            // return included, and the buffer never holds more.
            if (line.size() == kMaxScriptLineBytes)
                throw ScriptError(name + ":" + std::to_string(number) + ": longer than the limit of " +
                                  Limit(kMaxScriptLineBytes) + " for a line");
            line += c;
        }
    }
    // A last line without a newline is still pending here; after a final newline the buffer is
    // empty and nothing is left to take.
    if (!line.empty()) take(line);
    return actions;
}

}  // namespace citydrive_app

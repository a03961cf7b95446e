/*
 * Plays a lab or merges the reports of its shards, and turns each outcome into an exit status. A
 * normal run goes from parsed options through a check of the content folders to PlayLab, whose
 * JSON lines are then either written as a report folder or printed. A merge reads such folders
 * back, proves that they are complete and belong together, restores the order of a single run and
 * writes the report through the same WriteReport. Problems and the closing summary go to `err`,
 * leaving `out` for session lines and help.
 */
#include "lab/LabMain.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <thread>

#include "lab/LabOptions.h"
#include "lab/LabReport.h"
#include "lab/LabRun.h"

namespace citydrive_lab {

namespace {

using nlohmann::json;

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitBadInput = 2;

void Problem(std::FILE* err, const std::string& line) {
    std::fputs(("citydrive lab: " + line + "\n").c_str(), err);
}

// What the lines depend on, as lab.json holds it; `shard` aside, shards of one lab agree on it.
json Describe(const LabOptions& o) {
    // Merge compares this description between shards, and the content paths are in it as plain
    // text. Shards must therefore be run with the same variants in the same order and with paths
    // spelled alike.
    json variants = json::array();
    for (const Variant& v : o.variants)
        variants.push_back({{"name", v.name}, {"content", v.content.string()}});
    return {{"players", o.players},
            {"days", o.days},
            {"mix", o.mix.Text()},
            {"seed", o.seed},
            {"session_minutes", o.sessionMinutes},
            {"min_gap", o.minGap},
            {"variants", variants},
            {"shard", std::to_string(o.shardIndex) + "/" + std::to_string(o.shardCount)}};
}

// Written whole or not at all: a temporary file renamed over the old one.
bool WriteFile(const std::filesystem::path& file, const std::string& text, std::string& why) {
    // Placed beside the target, so the rename stays within one folder.
    const std::filesystem::path temporary = file.string() + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        // Closed before the check, because buffered text may fail to reach the disk only at this
        // point. The block also ends the stream's life before the rename.
        out.close();
        if (!out) {
            why = temporary.string() + " cannot be written";
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, file, error);
    if (error) why = file.string() + ": " + error.message();
    return !error;
}

// A session line kept twice: the text exactly as it was received, which is what gets written out,
// and its parsed form for sorting and for the HTML report.
struct Line {
    std::string text;
    json figures;
};

// One run's or one merge's report folder from the lab's description and its lines, in order.
bool WriteReport(const std::filesystem::path& folder, const json& lab, const std::vector<Line>& lines,
                 std::string& why) {
    std::error_code error;
    // A folder that already exists is not an error, so a report can be written over an earlier
    // one.
    std::filesystem::create_directories(folder, error);
    if (error) {
        why = folder.string() + ": " + error.message();
        return false;
    }
    std::string text;
    std::vector<json> sessions;
    for (const Line& line : lines) {
        text += line.text + "\n";
        sessions.push_back(line.figures);
    }
    // The chain stops at the first failure and leaves `why` describing it. Each file is replaced
    // whole, but the three are not replaced together: files written before a failure stay.
    return WriteFile(folder / "sessions.jsonl", text, why) &&
           WriteFile(folder / "lab.json", lab.dump(2) + "\n", why) &&
           WriteFile(folder / "report.html", BuildReport(lab, sessions), why);
}

std::optional<std::string> CheckVariants(const LabOptions& o) {
    for (const Variant& v : o.variants) {
        std::error_code error;
        // The overload with an error code answers false for a missing or unreadable path instead
        // of throwing.
        if (!std::filesystem::is_directory(v.content, error))
            return "variant " + v.name + ": " + v.content.string() + " is not a content folder";
    }
    return std::nullopt;
}

// Checks all variants before anything is played, and writes figures only if the whole lab
// succeeded: a single reported problem discards the lines gathered so far.
int Run(const LabOptions& o, const std::filesystem::path& program, std::FILE* out, std::FILE* err) {
    if (const auto problem = CheckVariants(o)) {
        Problem(err, *problem);
        return kExitBadInput;
    }
    LabRunResult run = PlayLab(o, program, err);
    if (!run.problem.empty()) {
        Problem(err, run.problem + "; no figures were written");
        return kExitFailed;
    }
    std::vector<Line> lines;
    for (std::string& text : run.lines) {
        // Parsed before the text is moved away on the next line. This form of parse throws on
        // malformed text, so PlayLab must deliver valid JSON lines.
        json figures = json::parse(text);
        lines.push_back({std::move(text), std::move(figures)});
    }
    if (o.report) {
        std::string why;
        if (!WriteReport(*o.report, Describe(o), lines, why)) {
            Problem(err, why);
            return kExitFailed;
        }
    } else {
        for (const Line& line : lines) std::fputs((line.text + "\n").c_str(), out);
        std::fflush(out);
    }
    // Guards against dividing by a wall time of zero.
    const double rate = run.wallSeconds > 0 ? run.sessions / run.wallSeconds : 0;
    char summary[200];
    std::snprintf(summary, sizeof summary,
                  "citydrive lab: %d sessions in %.1f s (%.2f sessions per second, %d jobs)\n", run.sessions,
                  run.wallSeconds, rate, o.jobs);
    std::fputs(summary, err);
    return kExitOk;
}

std::optional<json> ReadJson(const std::filesystem::path& file, std::string& why) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = file.string() + " cannot be read";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, malformed text yields a discarded value, which is not an object
    // either, so the one check below catches both broken JSON and JSON of another kind.
    json doc = json::parse(text.str(), nullptr, false);
    if (!doc.is_object()) {
        why = file.string() + ": not a JSON object";
        return std::nullopt;
    }
    return doc;
}

// Needs at least one folder, which ParseMergeOptions ensures; the first folder sets the
// description and shard count that the rest must match. Nothing is written until every folder has
// passed its checks.
int Merge(const MergeOptions& o, std::FILE* err) {
    std::optional<json> lab;
    int shardCount = 0;
    std::set<int> shards;
    std::vector<Line> lines;
    for (const std::filesystem::path& folder : o.folders) {
        std::string why;
        auto doc = ReadJson(folder / "lab.json", why);
        if (!doc) {
            Problem(err, why);
            return kExitBadInput;
        }
        const std::string shard = doc->value("shard", "");
        int k = 0, m = 0;
        // "2/4" gives k = 2 and m = 4, while "0/4", "5/4" and a missing entry are refused. Every k
        // kept below thus lies between 1 and m.
        if (std::sscanf(shard.c_str(), "%d/%d", &k, &m) != 2 || k < 1 || k > m) {
            Problem(err, (folder / "lab.json").string() + ": no shard K/M");
            return kExitBadInput;
        }
        // The shard is the one entry that rightly differs between folders, so it is taken out
        // before the descriptions are compared.
        doc->erase("shard");
        if (!lab) {
            lab = *doc;
            shardCount = m;
        } else if (*doc != *lab || m != shardCount) {
            Problem(err, folder.string() + " is a shard of another lab than " + o.folders.front().string());
            return kExitBadInput;
        }
        if (!shards.insert(k).second) {
            Problem(err, folder.string() + ": shard " + shard + " is given twice");
            return kExitBadInput;
        }
        std::ifstream in(folder / "sessions.jsonl", std::ios::binary);
        if (!in) {
            Problem(err, (folder / "sessions.jsonl").string() + " cannot be read");
            return kExitBadInput;
        }
        std::string text;
        for (int number = 1; std::getline(in, text); ++number) {
            // Blank lines are skipped but still counted, so the number in an error message matches
            // the line in the file.
            if (text.empty()) continue;
            json figures = json::parse(text, nullptr, false);
            if (!figures.is_object()) {
                Problem(err, (folder / "sessions.jsonl").string() + ":" + std::to_string(number) +
                                 ": not a JSON object");
                return kExitBadInput;
            }
            lines.push_back({text, std::move(figures)});
        }
    }
    // The numbers are distinct and within 1 to shardCount, so an equal count means that none is
    // absent. With shards 1 and 3 of 3, the message names 2/3.
    if (static_cast<int>(shards.size()) != shardCount) {
        std::string missing;
        for (int k = 1; k <= shardCount; ++k)
            if (!shards.count(k))
                missing +=
                    (missing.empty() ? "" : ", ") + std::to_string(k) + "/" + std::to_string(shardCount);
        Problem(err, "shards missing: " + missing);
        return kExitBadInput;
    }
    // The order one run writes: variants as listed, then player, day and session.
    std::map<std::string, int> variantOrder;
    // The size is taken before the insertion, so the first variant gets 0, the second 1 and so on.
    for (const json& v : (*lab)["variants"])
        variantOrder.emplace(v.value("name", ""), static_cast<int>(variantOrder.size()));
    // Builds a tuple that compares field by field. A line whose variant is not in the description
    // gets -1 and sorts before all others; absent numbers count as 0.
    const auto key = [&](const Line& l) {
        const auto found = variantOrder.find(l.figures.value("variant", ""));
        return std::make_tuple(found == variantOrder.end() ? -1 : found->second, l.figures.value("player", 0),
                               l.figures.value("day", 0), l.figures.value("session", 0));
    };
    // Stable, so lines with equal keys keep the order in which the folders and their lines were
    // read.
    std::stable_sort(lines.begin(), lines.end(),
                     [&](const Line& a, const Line& b) { return key(a) < key(b); });
    (*lab)["shard"] = "1/1";
    std::string why;
    if (!WriteReport(o.report, *lab, lines, why)) {
        Problem(err, why);
        return kExitFailed;
    }
    return kExitOk;
}

}  // namespace

// The word "merge" counts only as the first argument; anywhere else it goes to the ordinary option
// parser. Both branches print parse errors as they come, since those messages already carry the
// program's prefix.
int RunLab(const std::vector<std::string_view>& args, const std::filesystem::path& program,
           const std::filesystem::path& defaultContent, std::FILE* out, std::FILE* err) {
    if (!args.empty() && args[0] == "merge") {
        const auto parsed = ParseMergeOptions({args.begin() + 1, args.end()});
        if (const auto* error = std::get_if<LabOptionsError>(&parsed)) {
            std::fprintf(err, "%s\n", error->message.c_str());
            return kExitBadInput;
        }
        if (std::get<MergeOptions>(parsed).help) {
            // fputs needs a terminating zero, which a string_view does not promise; it holds here
            // because the view covers a whole string literal.
            std::fputs(LabUsageText().data(), out);
            return kExitOk;
        }
        return Merge(std::get<MergeOptions>(parsed), err);
    }
    // May be 0 when the number of cores cannot be found; ParseLabOptions then falls back to one
    // job.
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    const auto parsed = ParseLabOptions(args, defaultContent, cores);
    if (const auto* error = std::get_if<LabOptionsError>(&parsed)) {
        std::fprintf(err, "%s\n", error->message.c_str());
        return kExitBadInput;
    }
    const LabOptions& options = std::get<LabOptions>(parsed);
    if (options.help) {
        std::fputs(LabUsageText().data(), out);
        return kExitOk;
    }
    return Run(options, program, out, err);
}

}  // namespace citydrive_lab

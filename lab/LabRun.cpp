/*
 * Plays the planned sessions as separate processes on a pool of threads and gathers one JSON line
 * from each. PlayLab plans every job first, one per variant and player of the slice; workers then
 * take jobs by an atomic counter and run PlayPlayer, which plays that player's sessions in order.
 * Each worker writes only to its own job's slots, while the progress counters are shared under a
 * mutex. A problem or a stop signal keeps further jobs from starting. Lines are joined in job
 * order once the threads have ended, so their order does not depend on timing.
 */
#include "lab/LabRun.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "lab/ProgressBar.h"
#include "lab/SessionFigures.h"
#include "lab/SessionProcess.h"

namespace citydrive_lab {

namespace {

// Written by the signal handler and polled before and after each session; 0 means that no stop was
// asked for.
volatile std::sig_atomic_t stopSignal = 0;

extern "C" void OnStop(int signal) {
    stopSignal = signal;
}

struct Job {
    const Variant* variant = nullptr;
    PlayerPlan player;
};

// A folder of its own for the sessions: the kept one, or a new one under the temporary folder that
// goes when the lab ends.
class WorkFolder {
public:
    explicit WorkFolder(const std::optional<std::filesystem::path>& keep) {
        if (keep) {
            path_ = *keep;
            std::filesystem::create_directories(path_);
            return;
        }
        std::string pattern = (std::filesystem::temp_directory_path() / "citydrive-lab-XXXXXX").string();
        // mkdtemp fills in the X's in the string itself, so path_ takes the name only afterwards.
        if (!mkdtemp(pattern.data()))
            throw std::system_error(errno, std::generic_category(), "a work folder");
        path_ = pattern;
        owned_ = true;
    }
    ~WorkFolder() {
        // The error_code form is used because a destructor must not let an exception out.
        std::error_code ignored;
        if (owned_) std::filesystem::remove_all(path_, ignored);
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    bool owned_ = false;
};

std::string SessionName(const SessionPlan& s) {
    return "day" + std::to_string(s.day) + "-session" + std::to_string(s.session);
}

// The lines of one player's sessions, or the problem that stopped them.
std::string PlayPlayer(const LabOptions& options, const Job& job, const std::filesystem::path& program,
                       const std::filesystem::path& work, std::vector<std::string>& lines,
                       const std::function<void()>& sessionDone) {
    const std::filesystem::path folder =
        work / job.variant->name / ("player" + std::to_string(job.player.player));
    std::error_code error;
    // A kept folder may hold an earlier run's files; its save would otherwise carry over into this
    // player's first session.
    std::filesystem::remove_all(folder, error);
    std::filesystem::create_directories(folder / "save", error);
    if (error) return folder.string() + ": " + error.message();
    for (const SessionPlan& plan : job.player.sessions) {
        if (stopSignal) return "stopped by a signal";
        const std::string name = SessionName(plan);
        const std::filesystem::path events = folder / (name + ".events.jsonl");
        std::vector<std::string> args = {"--content", job.variant->content.string(),
                                         "--save",    (folder / "save").string(),
                                         "--seed",    std::to_string(plan.seed),
                                         "--seconds", std::to_string(plan.seconds),
                                         "--clock",   plan.clock,
                                         "--network", plan.networkOn ? "on" : "off",
                                         "--events",  events.string(),
                                         "--quiet"};
        if (!plan.script.empty()) {
            const std::filesystem::path script = folder / (name + ".script.jsonl");
            std::ofstream out(script, std::ios::binary | std::ios::trunc);
            for (const std::string& line : plan.script) out << line << '\n';
            // Closing before the check flushes the last lines, so a full disk shows up here and
            // not as a cut script.
            out.close();
            if (!out) return script.string() + ": the session script could not be written";
            args.insert(args.end(), {"--script", script.string(), "--autopilot"});
        }
        const SessionExit exit = RunSession(program, args, folder / (name + ".log"));
        if (!exit.why.empty()) return exit.why;
        // Looked at before the exit status, so a session that the same signal ended is reported as
        // a stop, not as a failure of the program.
        if (stopSignal) return "stopped by a signal";
        if (!exit.ok())
            return job.variant->name + " player " + std::to_string(plan.player) + " " + name +
                   ": citydrive " +
                   (exit.signal ? "was ended by signal " + std::to_string(exit.signal)
                                : "exited with status " + std::to_string(exit.status)) +
                   "; see " + (folder / (name + ".log")).string();
        // An exception that left a worker thread would end the whole lab, so it is turned into
        // this player's problem.
        try {
            const SessionKey key{job.variant->name, plan.player, plan.day, plan.session};
            lines.push_back(
                SessionFigures(key, job.player.profile, plan, ReadEvents(events), options.minGap).dump());
        } catch (const std::exception& e) {
            return e.what();
        }
        sessionDone();
    }
    return {};
}

}  // namespace

LabRunResult PlayLab(const LabOptions& options, const std::filesystem::path& program, std::FILE* progress) {
    LabRunResult result;
    const auto start = std::chrono::steady_clock::now();
    std::vector<Job> jobs;
    // PlanPlayer is given the same arguments on each variant, seed included, which is what lets
    // the report compare variants player by player. This nesting also sets the order of the result
    // lines.
    for (const Variant& variant : options.variants)
        for (int p = 0; p < options.players; ++p)
            if (options.InShard(p))
                jobs.push_back({&variant, PlanPlayer(options.mix, options.seed, p, options.days,
                                                     options.sessionMinutes)});
    int sessions = 0;
    for (const Job& job : jobs) sessions += static_cast<int>(job.player.sessions.size());

    std::optional<WorkFolder> work;
    try {
        work.emplace(options.keep);
    } catch (const std::exception& e) {
        result.problem = std::string("no work folder: ") + e.what();
        return result;
    }
    // Cleared before the handlers go in, so that a signal arriving from then on is not wiped out.
    stopSignal = 0;
    auto* previousInt = std::signal(SIGINT, OnStop);
    auto* previousTerm = std::signal(SIGTERM, OnStop);

    // Sized once before the threads start and indexed by job, so workers need no lock to write to
    // them.
    std::vector<std::vector<std::string>> linesOf(jobs.size());
    std::vector<std::string> problems(jobs.size());
    std::atomic<std::size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex shown;
    int playersDone = 0;
    int sessionsDone = 0;
    ProgressBar bar(progress, static_cast<int>(jobs.size()), sessions);
    bar.Update(0, 0);
    const auto worker = [&] {
        // Each index is handed out once. After a failure elsewhere no new job is taken, but
        // players already under way play on.
        for (std::size_t i = next++; i < jobs.size() && !failed; i = next++) {
            problems[i] = PlayPlayer(options, jobs[i], program, work->path(), linesOf[i], [&] {
                const std::lock_guard lock(shown);
                bar.Update(playersDone, ++sessionsDone);
            });
            if (!problems[i].empty()) failed = true;
            const std::lock_guard lock(shown);
            bar.Update(++playersDone, sessionsDone);
        }
    };
    std::vector<std::thread> threads;
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(options.jobs), jobs.size());
    for (std::size_t t = 0; t < count; ++t) threads.emplace_back(worker);
    for (std::thread& t : threads) t.join();
    bar.Finish();
    std::signal(SIGINT, previousInt);
    std::signal(SIGTERM, previousTerm);

    // Reports the first problem in job order, which need not be the first in time.
    for (const std::string& problem : problems)
        if (!problem.empty()) {
            result.problem = problem;
            break;
        }
    // Finished sessions are returned even when a problem cut the run short.
    for (auto& lines : linesOf)
        for (std::string& line : lines) result.lines.push_back(std::move(line));
    result.sessions = sessionsDone;
    result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return result;
}

}  // namespace citydrive_lab

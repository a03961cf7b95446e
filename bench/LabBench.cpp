#include <benchmark/benchmark.h>

#include <algorithm>
#include <thread>

#include "lab/LabOptions.h"
#include "lab/LabRun.h"

namespace {

constexpr int kSessionsPerJob = 2;  // one player a job: its two sessions of the day

int Cores() {
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

// Ten-minute sessions of players who watch every video, `jobs` at a time, the work growing with
// the jobs so that each count of cores is measured full. The counter is sessions per wall second;
// "speedup" is against one job measured in the same run.
void BM_LabTenMinuteSessions(benchmark::State& state) {
    citydrive_lab::LabOptions options;
    options.jobs = static_cast<int>(state.range(0));
    options.mix = *citydrive_lab::Mix::Parse("watcher=1");
    options.players = options.jobs * kSessionsPerJob / 2;  // a watcher plays two sessions a day
    options.variants = {{"shipped", CITYDRIVE_CONTENT_DIR}};
    static double oneJobRate = 0;
    int sessions = 0;
    double seconds = 0;
    for (auto _ : state) {
        const citydrive_lab::LabRunResult run =
            citydrive_lab::PlayLab(options, CITYDRIVE_EXECUTABLE, nullptr);
        if (!run.problem.empty()) {
            state.SkipWithError(run.problem.c_str());
            return;
        }
        sessions += run.sessions;
        seconds += run.wallSeconds;
    }
    const double rate = seconds > 0 ? sessions / seconds : 0;
    if (options.jobs == 1) oneJobRate = rate;
    state.counters["sessions_per_s"] = rate;
    state.counters["jobs"] = options.jobs;
    if (oneJobRate > 0) state.counters["speedup"] = rate / oneJobRate;
}
BENCHMARK(BM_LabTenMinuteSessions)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(Cores())
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();

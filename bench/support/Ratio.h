#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

namespace bench_support {

// Times `subject` and `baseline` alternately in each iteration, so both see the same machine
// state, and reports the subject's time with the ratio subject / baseline as a counter.
template <class Subject, class Baseline>
void RunAgainstBaseline(benchmark::State& state, Subject&& subject, Baseline&& baseline) {
    using Clock = std::chrono::steady_clock;
    double subjectSeconds = 0;
    double baselineSeconds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        baseline();
        auto t1 = Clock::now();
        subject();
        auto t2 = Clock::now();
        baselineSeconds += std::chrono::duration<double>(t1 - t0).count();
        const double s = std::chrono::duration<double>(t2 - t1).count();
        subjectSeconds += s;
        state.SetIterationTime(s);
    }
    state.counters["baseline_ns"] =
        benchmark::Counter(baselineSeconds * 1e9 / static_cast<double>(state.iterations()));
    state.counters["ratio"] = benchmark::Counter(baselineSeconds > 0 ? subjectSeconds / baselineSeconds : 0);
}

}  // namespace bench_support

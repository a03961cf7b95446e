#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "bench/support/AllocationCounter.h"

namespace bench_support {

// Times `subject` and `baseline` alternately in each iteration, so both see the same machine
// state. Each is timed over a batch of calls at least `batchSeconds` long, so that the two clock
// reads around it (tens of nanoseconds) do not pull the ratio of short work towards 1. An
// iteration is one batch of each, and its time is the subject's batch; the counters give per call
// the subject's and the baseline's time, the ratio subject / baseline, and the subject's heap
// allocations, with the batch size. Returns the number of subject calls made while measuring.
template <class Subject, class Baseline>
std::uint64_t RunAgainstBaseline(benchmark::State& state, Subject&& subject, Baseline&& baseline,
                                 double batchSeconds = 20e-6) {
    using Clock = std::chrono::steady_clock;
    constexpr std::int64_t kMaxBatch = 1 << 20;
    const auto timeBatch = [](auto& f, std::int64_t n) {
        const auto t0 = Clock::now();
        for (std::int64_t i = 0; i < n; ++i) f();
        return std::chrono::duration<double>(Clock::now() - t0).count();
    };

    // The first calls may fill caches and grow buffers; then the batch grows until the shorter
    // of the two lasts long enough.
    subject();
    baseline();
    std::int64_t batch = 1;
    for (;;) {
        const double shorter = std::min(timeBatch(subject, batch), timeBatch(baseline, batch));
        if (shorter >= batchSeconds || batch >= kMaxBatch) break;
        const double wanted = shorter > 0 ? batchSeconds / shorter * 1.2 * static_cast<double>(batch) : 0;
        batch = std::clamp(static_cast<std::int64_t>(wanted), batch * 2, kMaxBatch);
    }

    double subjectSeconds = 0;
    double baselineSeconds = 0;
    std::uint64_t subjectAllocations = 0;
    for (auto _ : state) {
        baselineSeconds += timeBatch(baseline, batch);
        const std::uint64_t before = AllocationCount();
        const double s = timeBatch(subject, batch);
        subjectAllocations += AllocationCount() - before;
        subjectSeconds += s;
        state.SetIterationTime(s);
    }
    const double calls = static_cast<double>(state.iterations()) * static_cast<double>(batch);
    state.counters["subject_ns"] = benchmark::Counter(subjectSeconds * 1e9 / calls);
    state.counters["baseline_ns"] = benchmark::Counter(baselineSeconds * 1e9 / calls);
    state.counters["ratio"] = benchmark::Counter(baselineSeconds > 0 ? subjectSeconds / baselineSeconds : 0);
    state.counters["batch"] = benchmark::Counter(static_cast<double>(batch));
    state.counters["allocs_per_call"] = benchmark::Counter(static_cast<double>(subjectAllocations) / calls);
    return static_cast<std::uint64_t>(calls);
}

}  // namespace bench_support

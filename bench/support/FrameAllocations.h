#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/support/AllocationCounter.h"

namespace bench_support {

// Runs `frame` once per iteration and reports the heap allocations per frame as
// "allocs_per_frame".
template <class Frame>
void CountFrameAllocations(benchmark::State& state, Frame&& frame) {
    const std::uint64_t before = AllocationCount();
    std::uint64_t frames = 0;
    for (auto _ : state) {
        frame();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(AllocationCount() - before) / static_cast<double>(frames));
}

}  // namespace bench_support

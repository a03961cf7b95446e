#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/support/BenchEngine.h"
#include "bench/support/FrameAllocations.h"
#include "bench/support/Ratio.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/scene/SceneManager.h"

namespace {

class Trivial : public engine::Behaviour {
public:
    void Update() override { ++counter; }
    std::uint64_t counter = 0;
};

class Idle : public engine::Behaviour {};

class Sleeper : public engine::Behaviour {
public:
    engine::Routine Sleep() { co_await engine::WaitForSeconds(1e9); }
};

class Stepper : public engine::Behaviour {
public:
    engine::Routine Loop() {
        for (;;) {
            ++steps;
            co_await engine::NextFrame();
        }
    }
    engine::Routine Timed() {
        for (;;) co_await engine::WaitForSeconds(0.05);
    }
    void Tick() { ++ticks; }
    void Update() override { ++steps; }
    std::uint64_t steps = 0;
    std::uint64_t ticks = 0;
};

// Update dispatch to 10,000 trivial components against a plain loop of virtual calls over the
// same objects.
void BM_UpdateDispatch(benchmark::State& state) {
    engine::Engine e(bench_support::QuietPlatform());
    bench_support::LoadBenchScene(e);
    std::vector<engine::Behaviour*> plain;
    for (int i = 0; i < 10000; ++i) plain.push_back(&engine::GameObject::Create("t").AddComponent<Trivial>());
    e.Frame(1.0 / 60);
    bench_support::RunAgainstBaseline(
        state, [&] { e.lifecycle().Run(engine::Lifecycle::kUpdate); },
        [&] {
            for (engine::Behaviour* b : plain) b->Update();
            benchmark::ClobberMemory();
        });
}
BENCHMARK(BM_UpdateDispatch)->UseManualTime();

// A frame with 10,000 components that override nothing, against the same frame without them.
void BM_IdleComponents(benchmark::State& state) {
    engine::Engine with(bench_support::QuietPlatform());
    bench_support::LoadBenchScene(with);
    for (int i = 0; i < 100; ++i) engine::GameObject::Create("busy").AddComponent<Trivial>();
    for (int i = 0; i < 10000; ++i) engine::GameObject::Create("idle").AddComponent<Idle>();
    with.Frame(1.0 / 60);
    engine::Engine without(bench_support::QuietPlatform());
    bench_support::LoadBenchScene(without);
    for (int i = 0; i < 100; ++i) engine::GameObject::Create("busy").AddComponent<Trivial>();
    without.Frame(1.0 / 60);
    // Each frame runs on the engine it belongs to: make that engine current around it.
    bench_support::RunAgainstBaseline(
        state, [&] { with.Frame(1.0 / 60); }, [&] { without.Frame(1.0 / 60); });
}

// Sleeping routines that are not due: 10,000 against 1,000.
void BM_SleepingRoutines(benchmark::State& state) {
    engine::Engine many(bench_support::QuietPlatform());
    bench_support::LoadBenchScene(many);
    auto& a = engine::GameObject::Create("sleepers").AddComponent<Sleeper>();
    for (int i = 0; i < 10000; ++i) (void)a.StartCoroutine(a.Sleep());
    many.Frame(1.0 / 60);
    engine::Engine few(bench_support::QuietPlatform());
    bench_support::LoadBenchScene(few);
    auto& b = engine::GameObject::Create("sleepers").AddComponent<Sleeper>();
    for (int i = 0; i < 1000; ++i) (void)b.StartCoroutine(b.Sleep());
    few.Frame(1.0 / 60);
    bench_support::RunAgainstBaseline(
        state, [&] { many.Frame(1.0 / 60); }, [&] { few.Frame(1.0 / 60); });
}

// A steady frame of 1,000 updating components with routines and repeating calls: heap
// allocations per frame (expected 0).
void BM_SteadyFrameAllocations(benchmark::State& state) {
    engine::Engine e(bench_support::QuietPlatform());
    bench_support::LoadBenchScene(e);
    for (int i = 0; i < 1000; ++i) {
        auto& s = engine::GameObject::Create("s").AddComponent<Stepper>();
        (void)s.StartCoroutine(i % 2 ? s.Loop() : s.Timed());
        if (i % 10 == 0) s.InvokeRepeating(&Stepper::Tick, "Tick", 0.1, 0.1);
    }
    for (int i = 0; i < 120; ++i) e.Frame(1.0 / 60);  // let every queue reach its working size
    bench_support::CountFrameAllocations(state, [&] { e.Frame(1.0 / 60); });
}
BENCHMARK(BM_SteadyFrameAllocations);

// Starting a routine: allocations per start (the coroutine frame only).
void BM_StartRoutine(benchmark::State& state) {
    engine::Engine e(bench_support::QuietPlatform());
    bench_support::LoadBenchScene(e);
    auto& s = engine::GameObject::Create("s").AddComponent<Sleeper>();
    std::vector<engine::RoutineHandle> handles;
    handles.reserve(1000);
    // Warm the task table so that starts reuse its slots.
    for (int i = 0; i < 1000; ++i) handles.push_back(s.StartCoroutine(s.Sleep()));
    for (auto h : handles) s.StopCoroutine(h);
    std::uint64_t starts = 0;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const std::uint64_t before = bench_support::AllocationCount();
        auto h = s.StartCoroutine(s.Sleep());
        allocations += bench_support::AllocationCount() - before;
        ++starts;
        state.PauseTiming();
        s.StopCoroutine(h);
        // Drop the stale timer entries now and then, as frames would.
        if (starts % 4096 == 0) e.Frame(1.0 / 60);
        state.ResumeTiming();
    }
    state.counters["allocs_per_start"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(starts));
}
BENCHMARK(BM_StartRoutine);

}  // namespace

BENCHMARK(BM_IdleComponents)->UseManualTime();
BENCHMARK(BM_SleepingRoutines)->UseManualTime();

BENCHMARK_MAIN();

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

#include "bench/support/Ratio.h"
#include "packages/ads/MediationSdk.h"
#include "packages/ads/SimulatedAdNetwork.h"

namespace {

using packages::ads::SimulatedAdNetwork;

struct EmptySystem : engine::EngineSystem {
    void Update(float) override {}
};

SimulatedAdNetwork::Config Config() {
    SimulatedAdNetwork::Config config;
    config.fillRate = 1;
    config.loadLatency = 1e9;  // keeps the waiting loads waiting
    return config;
}

// A frame's update of the network while the game's usual few loads are in flight, against the
// call of a system that does nothing.
void BM_IdleUpdate(benchmark::State& state) {
    SimulatedAdNetwork network(Config(), [] { return true; });
    for (int i = 0; i < 8; ++i)
        network.RequestLoad(packages::ads::AdFormat::Banner, "unit", [](const packages::ads::LoadResult&) {});
    EmptySystem empty;
    engine::EngineSystem* emptySystem = &empty;
    engine::EngineSystem* networkSystem = &network;
    benchmark::DoNotOptimize(emptySystem);
    benchmark::DoNotOptimize(networkSystem);
    // Its allocations per update show as allocs_per_call (expected 0).
    bench_support::RunAgainstBaseline(
        state, [&] { networkSystem->Update(1.0f / 60.0f); }, [&] { emptySystem->Update(1.0f / 60.0f); });
}

// Delivering a burst of due events, against calling the same handlers from a plain vector.
void BM_DeliverDueEvents(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    SimulatedAdNetwork network(Config(), [] { return true; });
    int calls = 0;
    std::vector<std::function<void()>> plain(count, [&] { ++calls; });
    bench_support::RunAgainstBaseline(
        state,
        [&] {
            for (int i = 0; i < count; ++i) network.Schedule(0, [&] { ++calls; });
            network.Update(1.0f / 60.0f);
        },
        [&] {
            const auto copy = plain;
            for (const auto& f : copy) f();
        });
    benchmark::DoNotOptimize(calls);
}

// A full interstitial cycle through the mediation SDK: load, ready, show, hidden.
void BM_InterstitialCycle(benchmark::State& state) {
    SimulatedAdNetwork::Config config;
    config.fillRate = 1;
    config.loadLatency = 0;
    config.initLatency = 0;
    config.showDuration = 0;
    SimulatedAdNetwork network(config, [] { return true; });
    packages::ads::MediationSdk sdk(network);
    int hidden = 0;
    auto subscription = sdk.interstitialEvents.onAdHidden.Subscribe(
        [&](const std::string&, const packages::ads::AdInfo&) { ++hidden; });
    sdk.InitializeSdk();
    network.Update(0);
    int calls = 0;
    std::function<void()> three = [&] { ++calls; };
    bench_support::RunAgainstBaseline(
        state,
        [&] {
            sdk.LoadInterstitial("unit");
            network.Update(0);
            sdk.ShowInterstitial("unit");
            network.Update(0);
            network.Update(0);
        },
        [&] {
            for (int i = 0; i < 3; ++i) {
                std::function<void()> copy = three;
                copy();
            }
        });
    benchmark::DoNotOptimize(hidden);
}

}  // namespace

BENCHMARK(BM_IdleUpdate)->UseManualTime();
BENCHMARK(BM_DeliverDueEvents)->Arg(16)->Arg(1024)->UseManualTime();
BENCHMARK(BM_InterstitialCycle)->UseManualTime();

BENCHMARK_MAIN();

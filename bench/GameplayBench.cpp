#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/support/AllocationCounter.h"
#include "game/progress/MissionType.h"
#include "tests/game/gameplay/CityFixture.h"
#include "tests/support/TestWorld.h"

namespace {

enum class Play { FreeRoam, Mission };

// A steady frame of the small city (the game manager with its routines, the character, the
// spawned car with its monitor and distance label, the distance component, traffic), on foot in
// free roam or driving a level in the car: heap allocations per frame (expected 0).
void BM_CitySteadyFrameAllocations(benchmark::State& state) {
    const auto play = static_cast<Play>(state.range(0));
    testing_support::TestWorld world;
    citytest::City city(world);
    city.Load();
    if (play == Play::Mission) {
        city.game().OpenMissionPanel(game::MissionType::Parkour);
        city.game().StartMission();
    }
    world.RunFor(5);  // past the interstitial sequence, with every queue at its working size
    const std::uint64_t before = bench_support::AllocationCount();
    std::uint64_t frames = 0;
    for (auto _ : state) {
        world.Frame();
        ++frames;
    }
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(bench_support::AllocationCount() - before) / static_cast<double>(frames));
    state.SetLabel(play == Play::Mission ? "mission in the car" : "free roam on foot");
}
// Fewer frames than an offer's 80 s, so that the steady state is what is measured.
BENCHMARK(BM_CitySteadyFrameAllocations)->Arg(0)->Arg(1)->Iterations(3000);

}  // namespace

BENCHMARK_MAIN();

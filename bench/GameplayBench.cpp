#include <benchmark/benchmark.h>

#include "bench/support/FrameAllocations.h"
#include "game/progress/MissionType.h"
#include "tests/game/gameplay/CityFixture.h"
#include "tests/support/TestWorld.h"

namespace {

enum class Play { FreeRoam, Mission, OfferCountdown };

// A steady frame of the small city (the game manager with its routines, the character, the
// spawned car with its monitor and distance label, the distance component, traffic), on foot in
// free roam, driving a level in the car, or roaming in the car while an offer counts down: heap allocations
// per frame (expected 0).
void BM_CitySteadyFrameAllocations(benchmark::State& state) {
    const auto play = static_cast<Play>(state.range(0));
    testing_support::TestWorld world;
    citytest::CityOptions options;
    if (play == Play::OfferCountdown)
        options.configureGame = [](game::GameManager& g) {
            g.autoMissionInterval = 1;
            g.autoMissionTimer = 1e6f;  // counts down for the whole run
        };
    citytest::City city(world, options);
    city.Load();
    if (play == Play::Mission) {
        city.game().OpenMissionPanel(game::MissionType::Parkour);
        city.game().StartMission();
    }
    if (play == Play::OfferCountdown) city.game().SwitchController();  // roaming in the car
    world.RunFor(5);  // past the interstitial sequence, with every queue at its working size
    if (play == Play::OfferCountdown && !city.game().isAutoMissionShowing) {
        state.SkipWithError("no offer is pending");
        return;
    }
    bench_support::CountFrameAllocations(state, [&] { world.Frame(); });
    state.SetLabel(play == Play::Mission          ? "mission in the car"
                   : play == Play::OfferCountdown ? "offer counting down, in the car"
                                                  : "free roam on foot");
}
// Fewer frames than an offer's 80 s, so that the steady state is what is measured.
BENCHMARK(BM_CitySteadyFrameAllocations)->Arg(0)->Arg(1)->Arg(2)->Iterations(3000);

}  // namespace

BENCHMARK_MAIN();

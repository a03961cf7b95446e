#include <benchmark/benchmark.h>

#include "app/ContentCheck.h"
#include "app/GameComponents.h"
#include "bench/support/BenchEngine.h"
#include "bench/support/FrameAllocations.h"
#include "engine/core/Engine.h"
#include "engine/physics/BulletBlockPool.h"
#include "engine/scene/SceneManager.h"
#include "game/gameplay/GameManager.h"
#include "game/progress/MissionType.h"

namespace {

constexpr double kFrame = 1.0 / 60;  // seconds

enum class Play { FreeRoamInCar, Race };

// A steady frame of the shipped city (scene 2): roaming in the car among the traffic, or racing
// after the countdown. Heap allocations per frame (expected 0), the frame's time and the memory
// Bullet holds.
void BM_ShippedCityFrame(benchmark::State& state) {
    const auto play = static_cast<Play>(state.range(0));
    engine::Engine e(bench_support::QuietPlatform());
    citydrive_app::RegisterGameComponents();
    citydrive_app::LoadContent(CITYDRIVE_CONTENT_DIR);
    e.scenes().LoadScene(2);
    e.Frame(0);
    e.RunFrames(60, kFrame);
    game::GameManager* gm = game::GameManager::Instance.get();
    if (!gm) {
        state.SkipWithError("the city has no game manager");
        return;
    }
    if (play == Play::Race) {
        gm->OpenMissionPanel(game::MissionType::Racing);
        gm->StartMission();
    } else {
        gm->SwitchController();
    }
    e.RunFrames(600, kFrame);  // past the countdown, the start-up routines and the first interstitial
    bench_support::CountFrameAllocations(state, [&] { e.Frame(kFrame); });
    state.counters["bullet_kib_held"] =
        benchmark::Counter(static_cast<double>(engine::BulletBlockPoolNow().bytesHeld) / 1024);
    state.SetLabel(play == Play::Race ? "race" : "free roam in the car, 40 traffic cars");
}
// Fewer frames than a race lasts, so that the steady race is what is measured.
BENCHMARK(BM_ShippedCityFrame)->Arg(0)->Arg(1)->Iterations(1200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

#include <benchmark/benchmark.h>

#include "app/ContentCheck.h"
#include "app/GameComponents.h"
#include "bench/support/BenchEngine.h"
#include "engine/core/Engine.h"
#include "engine/scene/SceneManager.h"

namespace {

// Building the shipped city (scene 2) from its loaded content: the street grid, props, traffic,
// level runner, race setup and panels, each load replacing the last.
void BM_LoadCityScene(benchmark::State& state) {
    engine::Engine e(bench_support::QuietPlatform());
    citydrive_app::RegisterGameComponents();
    citydrive_app::LoadContent(CITYDRIVE_CONTENT_DIR);
    for (auto _ : state) {
        e.scenes().LoadScene(2);
        e.scenes().RunPendingLoads();
    }
}
BENCHMARK(BM_LoadCityScene)->Unit(benchmark::kMillisecond);

// The same load as a player meets it: the frame that loads the city, then its first frame, where
// every behaviour starts (the traffic places its cars, the level runner reads the saved request).
void BM_LoadCitySceneThroughItsFirstFrame(benchmark::State& state) {
    engine::Engine e(bench_support::QuietPlatform());
    citydrive_app::RegisterGameComponents();
    citydrive_app::LoadContent(CITYDRIVE_CONTENT_DIR);
    for (auto _ : state) {
        e.scenes().LoadScene(2);
        e.Frame(0);
        e.Frame(1.0 / 60);
    }
}
BENCHMARK(BM_LoadCitySceneThroughItsFirstFrame)->Unit(benchmark::kMillisecond);

// Reading the content files themselves (manifest, templates, scene files) into a fresh engine.
void BM_LoadContentFiles(benchmark::State& state) {
    for (auto _ : state) {
        engine::Engine e(bench_support::QuietPlatform());
        citydrive_app::RegisterGameComponents();
        citydrive_app::LoadContent(CITYDRIVE_CONTENT_DIR);
    }
}
BENCHMARK(BM_LoadContentFiles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

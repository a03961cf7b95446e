#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "app/GameComponents.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/BenchEngine.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/scene/AssetLibrary.h"
#include "engine/scene/ContentLoader.h"
#include "window/SoundOutput.h"

namespace {

constexpr double kFrame = 1.0 / 60;  // seconds
constexpr int kChunk = 735;          // samples: a frame's worth at 44.1 kHz
constexpr int kSources = 16;
constexpr int kOneShotFrames = 30;  // a new round of one-shots twice a second, before the last ends

// Heap allocations per mixed chunk (expected 0) while the window plays a frame of sound after
// each game frame: half the sources loop the music, half play two overlapping one-shots each,
// replayed between measured chunks so that some are always sounding.
void BM_SoundChunkAllocations(benchmark::State& state) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::Engine e(bench_support::QuietPlatform());
    citydrive_app::RegisterGameComponents();
    engine::ContentLoader(CITYDRIVE_CONTENT_DIR).LoadAssets("assets/clips.json");
    std::vector<engine::AudioSource*> effects;
    bench_support::LoadBenchScene(e, [&](engine::Scene&) {
        for (int i = 0; i < kSources; ++i) {
            auto& source = engine::GameObject::Create("Speaker").AddComponent<engine::AudioSource>();
            source.playOnAwake = i % 2 == 0;
            source.loop = true;
            source.clip = &engine::Assets().Get<engine::AudioClip>("Music");
            if (i % 2 == 1) effects.push_back(&source);
        }
    });
    citydrive_window::SoundOutput sound{CITYDRIVE_CLIP_FOLDER};
    auto playEffects = [&] {
        for (engine::AudioSource* source : effects) {
            source->PlayOneShot(&engine::Assets().Get<engine::AudioClip>("ButtonClick"));
            source->PlayOneShot(&engine::Assets().Get<engine::AudioClip>("Cancel"), 0.5f);
        }
    };
    std::uint64_t frames = 0;
    auto frame = [&] {
        if (frames++ % kOneShotFrames == 0) playEffects();
        e.Frame(kFrame);
    };
    for (int i = 0; i < 120; ++i) {  // every list reaches its working size
        frame();
        benchmark::DoNotOptimize(sound.MixChunk(e, kChunk).data());
    }
    std::uint64_t allocations = 0;
    std::uint64_t chunks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        frame();
        state.ResumeTiming();
        const std::uint64_t before = bench_support::AllocationCount();
        benchmark::DoNotOptimize(sound.MixChunk(e, kChunk).data());
        allocations += bench_support::AllocationCount() - before;
        ++chunks;
    }
    state.counters["allocs_per_chunk"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(chunks));
}
BENCHMARK(BM_SoundChunkAllocations)->Iterations(3000);

}  // namespace

BENCHMARK_MAIN();

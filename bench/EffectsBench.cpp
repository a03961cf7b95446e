/*
 * Runs a hundred copies of six interface effects and measures their frames twice: by heap
 * allocations, and by time against the same number of trivial components. BuildEffects fills the
 * scene and returns the bars, which Refill restarts every 200 frames so that they stay busy. The
 * returned pointers are not owning and serve only while the engine that built the scene is alive.
 */
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/BenchEngine.h"
#include "bench/support/Ratio.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/effects/BarLoading.h"
#include "game/effects/FadeInOut.h"
#include "game/effects/FakeCountdownTimer.h"
#include "game/effects/FakeLoading.h"
#include "game/effects/FakeWaitingImage.h"
#include "game/effects/ImageAutoMoveWithLimits.h"

namespace {

// Six kinds give 600 effect components. The counter scene below repeats that 6, so a new kind of
// effect must be added there too.
constexpr int kScreens = 100;  // of each kind
constexpr double kFrame = 1.0 / 60;

// Every effect that rewrites a label or moves something each frame, kScreens of each, set up so
// that none of them finishes while measured. The bars are refilled between measured frames.
std::vector<game::BarLoading*> BuildEffects() {
    std::vector<game::BarLoading*> bars;
    for (int i = 0; i < kScreens; ++i) {
        auto& loadingPanel = engine::GameObject::Create("Loading");
        auto& fake = loadingPanel.AddComponent<game::FakeLoading>();
        // Far longer than a run lasts, so the loading screen never completes while it is measured.
        fake.fakeDuration = 1e9f;
        fake.loadingText = &loadingPanel.AddComponent<engine::Text>();
        fake.loadingCircle = &loadingPanel.AddComponent<engine::Image>();

        auto& barScreen = engine::GameObject::Create("Bar");
        auto& bar = barScreen.AddComponent<game::BarLoading>();
        bar.loadingBar = &barScreen.AddComponent<engine::Image>();
        bar.loadingText = &barScreen.AddComponent<engine::Text>();
        bars.push_back(&bar);

        auto& waitingScreen = engine::GameObject::Create("Waiting");
        auto& waiting = waitingScreen.AddComponent<game::FakeWaitingImage>();
        waiting.timeDisplayText = &waitingScreen.AddComponent<engine::Text>();
        waiting.time = 1e6f;

        auto& offer = engine::GameObject::Create("Offer");
        auto& countdown = offer.AddComponent<game::FakeCountdownTimer>();
        countdown.timerText = &offer.AddComponent<engine::Text>();
        // 1,000 hours are 3.6 million seconds, or 216 million frames at 1/60 s.
        countdown.startTimeInHours = 1000;

        auto& glow = engine::GameObject::Create("Glow");
        glow.AddComponent<engine::Image>();
        auto& fade = glow.AddComponent<game::FadeInOut>();
        fade.type = game::FadeInOut::Type::FadeInOut;
        fade.repeat = game::FadeInOut::Repeat::loop;

        auto& hand = engine::GameObject::Create("Hand");
        // The right side of an assignment is evaluated first, so the RectTransform is already on
        // the object when the mover is added.
        hand.AddComponent<game::ImageAutoMoveWithLimits>().targetImage =
            &hand.AddComponent<engine::RectTransform>();
    }
    return bars;
}

void Refill(const std::vector<game::BarLoading*>& bars) {
    for (game::BarLoading* b : bars) b->GameStart();
}

// Heap allocations per steady frame with every label effect running (expected 0: the labels are
// rewritten in place).
void BM_EffectFrameAllocations(benchmark::State& state) {
    engine::Engine e(bench_support::QuietPlatform());
    std::vector<game::BarLoading*> bars;
    // The scene callback fills bars by reference, so the variable has to outlive the load.
    bench_support::LoadBenchScene(e, [&](engine::Scene&) { bars = BuildEffects(); });
    for (int i = 0; i < 120; ++i) e.Frame(kFrame);  // every label reaches its working length
    // The warm-up has used up 120 frames of the bars' run, so they restart before counting begins.
    Refill(bars);
    std::uint64_t allocations = 0;
    std::uint64_t frames = 0;
    for (auto _ : state) {
        // The counter is read immediately before and after the frame, which keeps allocations made
        // by Refill out of the total.
        const std::uint64_t before = bench_support::AllocationCount();
        e.Frame(kFrame);
        allocations += bench_support::AllocationCount() - before;
        // Frames are counted before the test, so the first refill follows frame 200, about 3.3
        // seconds of game time. Pausing keeps it out of the reported time as well.
        if (++frames % 200 == 0) {
            state.PauseTiming();
            Refill(bars);
            state.ResumeTiming();
        }
    }
    // Dividing as doubles keeps rare allocations visible: 50 over 200 frames shows as 0.25, where
    // integer division would give 0.
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(frames));
}
BENCHMARK(BM_EffectFrameAllocations);

// A frame of the same effects against a frame of as many components whose Update only counts.
class Counter : public engine::Behaviour {
public:
    void Update() override { ++count; }
    std::uint64_t count = 0;
};

void BM_EffectFrameAgainstCounters(benchmark::State& state) {
    engine::Engine effects(bench_support::QuietPlatform());
    std::vector<game::BarLoading*> bars;
    bench_support::LoadBenchScene(effects, [&](engine::Scene&) { bars = BuildEffects(); });
    engine::Engine counters(bench_support::QuietPlatform());
    bench_support::LoadBenchScene(counters, [](engine::Scene&) {
        // One component per object, matching the number of effect components in the other scene.
        for (int i = 0; i < 6 * kScreens; ++i) engine::GameObject::Create("c").AddComponent<Counter>();
    });
    std::uint64_t frames = 0;
    bench_support::RunAgainstBaseline(
        state,
        [&] {
            effects.Frame(kFrame);
            // The refill is part of the measured call here, so one frame in 200 also carries a
            // hundred GameStart calls.
            if (++frames % 200 == 0) Refill(bars);
        },
        [&] { counters.Frame(kFrame); });
}
BENCHMARK(BM_EffectFrameAgainstCounters)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();

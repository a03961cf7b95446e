#pragma once

#include <chrono>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SceneManager.h"

namespace bench_support {

// A platform whose randomness and culture are fixed, so every run measures the same work.
inline engine::PlatformOptions QuietPlatform() {
    engine::PlatformOptions o;
    o.randomSeed = 1;
    o.cultureName = "";
    return o;
}

// Builds scene 0 ("Bench") with `build` and loads it at once.
inline void LoadBenchScene(
    engine::Engine& e, engine::SceneFactory build = [](engine::Scene&) {}) {
    e.scenes().Register(0, "Bench", std::move(build));
    e.scenes().LoadScene(0);
    e.scenes().RunPendingLoads();
}

// Wall seconds that `frames` frames of `frameSeconds` take.
inline double TimeFrames(engine::Engine& e, int frames, double frameSeconds) {
    const auto start = std::chrono::steady_clock::now();
    e.RunFrames(frames, frameSeconds);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace bench_support

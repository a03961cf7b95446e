#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"

namespace testing_support {

// A fresh engine for one test, stepped with a fixed frame delta and a simulated real clock.
class TestWorld {
public:
    static constexpr double kFrame = 1.0 / 60.0;  // seconds

    // In-memory settings, a fixed clock (2026-03-14 09:26:53), the invariant culture, a reachable
    // network and a fixed seed, unless the options say otherwise.
    static engine::PlatformOptions DefaultOptions();
    // The default options with the settings kept on disk in `folder`, as a run that saves.
    static engine::PlatformOptions SavingIn(const std::filesystem::path& folder);

    explicit TestWorld(const engine::PlatformOptions& options = DefaultOptions());

    engine::Engine& engine() { return engine_; }
    engine::TimeState& time() { return engine_.time(); }
    engine::Platform& platform() { return engine_.platform(); }

    // Registers build index `index` built by `build`, and loads it (switched in at once).
    void LoadScene(int index, std::function<void(engine::Scene&)> build, std::string name = "Test");

    void Frame(double delta = kFrame) { engine_.Frame(delta); }
    void Frames(int n, double delta = kFrame) { engine_.RunFrames(n, delta); }
    void RunFor(double seconds, double delta = kFrame) { engine_.RunFor(seconds, delta); }

private:
    engine::Engine engine_;
};

}  // namespace testing_support

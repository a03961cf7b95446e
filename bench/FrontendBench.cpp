#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/BenchEngine.h"
#include "bench/support/Ratio.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frontend/CarSelectionManager.h"
#include "game/frontend/CoinsText.h"
#include "game/frontend/RewardedButton.h"
#include "game/frontend/RewardedButtonManager.h"

namespace {

constexpr double kFrame = 1.0 / 60;

engine::PlatformOptions Quiet() {
    engine::PlatformOptions o = bench_support::QuietPlatform();
    o.fixedTime = engine::DateTime(2026, 3, 14, 9, 26, 53);
    return o;
}

// The labels the menu rewrites while it is open: the coin balance every frame, the three stat
// bars and numbers easing every frame, and the reward ladder's countdown every second.
void BuildMenuLabels(engine::Engine& e) {
    e.scenes().Register(1, "Menu", [](engine::Scene&) {
        using engine::GameObject;
        auto label = [](const char* name) { return &GameObject::Create(name).AddComponent<engine::Text>(); };
        GameObject& coins = GameObject::Create("Coins");
        coins.AddComponent<engine::Text>();
        coins.AddComponent<game::CoinsText>();

        auto& cars = GameObject::Create("Cars").AddComponent<game::CarSelectionManager>();
        cars.cars = {&GameObject::Create("Car")};
        cars.carStatsList = {{"Hatch", 97.5f, 88.25f, 71, true, 0}};
        cars.statSmoothSpeed = 1e-3f;  // still easing after every frame measured
        cars.speedFill = &GameObject::Create("SpeedBar").AddComponent<engine::Image>();
        cars.speedText = label("Speed");
        cars.accelerationText = label("Acceleration");
        cars.handlingText = label("Handling");

        auto& ladder = GameObject::Create("Ladder").AddComponent<game::RewardedButtonManager>();
        ladder.globalTimerText = label("Timer");
        for (int i = 0; i < 5; ++i) {
            GameObject& step = GameObject::Create("Step");
            auto& b = step.AddComponent<game::RewardedButton>();
            b.myButton = &step.AddComponent<engine::Button>();
            ladder.rewardButtons.emplace_back(&b);
        }
    });
    engine::Platform& p = e.platform();
    p.settings.SetInt("Cash", 123456);
    p.settings.SetInt("ButtonUnlocked_0", 1);
    p.settings.SetString("ButtonUnlockTime_0", p.culture.FormatGeneral(p.clock.Now().AddHours(-2)));
    p.settings.SetInt("ButtonUnlocked_1", 1);
    p.settings.SetString("ButtonUnlockTime_1", p.culture.FormatGeneral(p.clock.Now().AddHours(-1)));
    e.scenes().LoadScene(1);
    e.scenes().RunPendingLoads();
    e.Frame(kFrame);
}

// A menu frame with the labels against the same frame of an empty scene; allocs_per_call counts
// the heap allocations of the labelled frames (the labels reuse their text buffers: expected 0).
void BM_MenuLabelsFrame(benchmark::State& state) {
    engine::Engine empty(Quiet());
    empty.scenes().Register(1, "Empty", [](engine::Scene&) {});
    empty.scenes().LoadScene(1);
    empty.scenes().RunPendingLoads();
    engine::Engine menu(Quiet());
    BuildMenuLabels(menu);
    for (int i = 0; i < 120; ++i) menu.Frame(kFrame);  // past the first countdown ticks

    bench_support::RunAgainstBaseline(
        state, [&] { menu.Frame(kFrame); }, [&] { empty.Frame(kFrame); });
}
BENCHMARK(BM_MenuLabelsFrame)->UseManualTime()->Iterations(6000);

}  // namespace

BENCHMARK_MAIN();

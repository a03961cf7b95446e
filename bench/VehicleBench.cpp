#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/BenchEngine.h"
#include "bench/support/FrameAllocations.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "packages/vehicle/CarBuilder.h"
#include "packages/vehicle/ProgramInput.h"
#include "packages/vehicle/VehicleController.h"

namespace {

// Drives in wide circles so that every car keeps moving on its own patch of ground.
class CircleDriver : public packages::vehicle::ProgramInput {
public:
    packages::vehicle::VehicleInputs Drive(const packages::vehicle::VehicleController&) override {
        return {0.6f, 0, 0, 0.35f};
    }
};

constexpr float kStep = 0.005f;        // seconds per physics step, as while driving
constexpr double kFrame = 1.0 / 60.0;  // seconds
constexpr float kSpacing = 40;         // metres between cars, so that their circles never meet

// A city ground with `cars` cars driving on it, settled and under way.
std::unique_ptr<engine::Engine> MakeCity(int cars) {
    auto e = std::make_unique<engine::Engine>();
    e->time().fixedDeltaTime = kStep;
    e->scenes().Register(2, "City", [cars](engine::Scene&) {
        auto& ground = engine::GameObject::Create("Ground");
        auto& box = ground.AddComponent<engine::BoxCollider>();
        box.SetSize({4000, 1, 4000});
        box.SetCenter({0, -0.5f, 0});
        const int perRow = 10;
        for (int i = 0; i < cars; ++i) {
            auto& car = engine::GameObject::Create("Car");
            car.transform().SetPosition({(i % perRow) * kSpacing, 0.6f, (i / perRow) * kSpacing});
            auto& controller = packages::vehicle::AddCarComponents(car);
            controller.SetProgram(&car.AddComponent<CircleDriver>());
        }
    });
    e->scenes().LoadScene(2);
    e->scenes().RunPendingLoads();
    e->RunFor(1.0, kFrame);
    return e;
}

// Cars that are on their wheels and under way: the scene measured is the one meant.
int DrivingCars(engine::Engine& e) {
    int n = 0;
    e.scenes().ForEachScene([&](engine::Scene& scene) {
        for (const auto& root : scene.roots())
            if (auto* car = root->GetComponent<packages::vehicle::VehicleController>())
                if (car->groundContact() && car->speed() > 5) ++n;
    });
    return n;
}

// The cost of 50 cars against fifty times the cost of one, measured side by side.
void BM_FiftyCarsAgainstFiftyTimesOne(benchmark::State& state) {
    auto one = MakeCity(1);
    auto fifty = MakeCity(50);
    double oneSeconds = 0, fiftySeconds = 0;
    for (auto _ : state) {
        oneSeconds += bench_support::TimeFrames(*one, 30, kFrame);
        fiftySeconds += bench_support::TimeFrames(*fifty, 30, kFrame);
    }
    state.counters["ratio"] = fiftySeconds / (50 * oneSeconds);
    state.counters["driving_of_fifty"] = DrivingCars(*fifty);
    state.counters["one_car_us_per_frame"] = oneSeconds / (state.iterations() * 30.0) * 1e6;
    state.counters["fifty_cars_us_per_frame"] = fiftySeconds / (state.iterations() * 30.0) * 1e6;
}
BENCHMARK(BM_FiftyCarsAgainstFiftyTimesOne)->Unit(benchmark::kMillisecond);

// A steady frame of fifty cars driving: heap allocations per frame (expected 0), Bullet's own
// allocator and malloc included.
void BM_DrivingFrameAllocations(benchmark::State& state) {
    auto fifty = MakeCity(50);
    fifty->RunFrames(120, kFrame);  // let every buffer reach its working size
    bench_support::CountFrameAllocations(state, [&] { fifty->Frame(kFrame); });
    state.counters["driving"] = DrivingCars(*fifty);
}
BENCHMARK(BM_DrivingFrameAllocations)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

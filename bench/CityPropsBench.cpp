#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/support/BenchEngine.h"
#include "bench/support/FrameAllocations.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/AssetLibrary.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/RacingModeCheckPoint.h"
#include "game/navigation/ArrowMovement.h"
#include "game/navigation/CheckPointDirection.h"
#include "game/navigation/CheckPointLiner.h"
#include "game/navigation/CheckPointLookAt.h"
#include "game/vehicle/BreakableManager.h"
#include "game/vehicle/BreakableObject.h"
#include "game/vehicle/CollisionDetector.h"
#include "game/vehicle/HandleTyreGrip.h"
#include "game/vehicle/HurdleMovement.h"
#include "packages/vehicle/CarBuilder.h"
#include "packages/vehicle/ProgramInput.h"
#include "packages/vehicle/VehicleController.h"

namespace {

constexpr float kCarStep = 0.005f;     // seconds per physics step, as while driving
constexpr double kFrame = 1.0 / 60.0;  // seconds
constexpr float kPropSpacing = 6;      // metres between props along the kerbs
constexpr float kPropsFrom = 80;       // metres from the car's circle to the first prop

// Holds a steady circle, so the car keeps driving on its own patch of the city.
class CircleDriver : public packages::vehicle::ProgramInput {
public:
    packages::vehicle::VehicleInputs Drive(const packages::vehicle::VehicleController&) override {
        return {0.6f, 0, 0, 0.35f};
    }
};

engine::GameObject& Box(const std::string& name, engine::Vector3 at, engine::Vector3 size, bool trigger,
                        engine::GameObject* parent = nullptr) {
    engine::GameObject& g = engine::GameObject::Create(name, parent);
    g.transform().SetPosition(at);
    auto& box = g.AddComponent<engine::BoxCollider>();
    box.SetSize(size);
    box.SetTrigger(trigger);
    return g;
}

void AddHurdle(engine::Vector3 at, game::HurdleMovement::ActionType action) {
    engine::GameObject& root = Box("Hurdle", at, {30, 4, 6}, true);
    Box("Deck", at, {6, 0.5f, 6}, false, &root);
    auto& hurdle = root.AddComponent<game::HurdleMovement>();
    hurdle.action = action;
    hurdle.moveMax = {20, 0, 0};
}

// The next checkpoint's marker with its beam, facing helpers and arrows, and a race beacon with
// its distance label, all following the game manager's car.
game::GameManager& AddGuidance(engine::GameObject& car) {
    auto& manager = engine::GameObject::Create("GameManager").AddComponent<game::GameManager>();
    manager.playerCar = &car;

    engine::GameObject& marker = engine::GameObject::Create("Checkpoint marker");
    marker.SetActive(false);
    marker.transform().SetPosition({40, 0, 40});
    auto& liner = marker.AddComponent<game::CheckPointLiner>();
    liner.line = &marker.AddComponent<engine::LineRenderer>();
    liner.pos1 = &engine::GameObject::Create("Foot", &marker).transform();
    liner.pos2 = &engine::GameObject::Create("Top", &marker).transform();
    liner.min = 2;
    liner.max = 30;
    liner.particle = &marker.AddComponent<engine::ParticleSystem>();
    liner.canvasAlpha = &marker.AddComponent<engine::CanvasGroup>();
    liner.image = &engine::GameObject::Create("Icon", &marker).AddComponent<engine::SpriteRenderer>();
    engine::GameObject::Create("Direction", &marker).AddComponent<game::CheckPointDirection>();
    engine::GameObject::Create("Look at", &marker).AddComponent<game::CheckPointLookAt>();
    engine::GameObject::Create("Arrows", &marker).AddComponent<game::ArrowMovement>().material =
        &engine::Assets().Get<engine::Material>("Arrows");
    marker.SetActive(true);

    engine::GameObject& beaconObject = engine::GameObject::Create("Race checkpoint");
    beaconObject.SetActive(false);
    beaconObject.transform().SetPosition({-40, 0, 40});
    auto& beacon = beaconObject.AddComponent<game::RacingModeCheckPoint>();
    beacon.line = &beaconObject.AddComponent<engine::LineRenderer>();
    beacon.pos1 = &engine::GameObject::Create("Foot", &beaconObject).transform();
    beacon.pos2 = &engine::GameObject::Create("Top", &beaconObject).transform();
    beacon.distanceDisplay =
        &engine::GameObject::Create("Distance", &beaconObject).AddComponent<engine::Text>();
    beaconObject.SetActive(true);
    return manager;
}

// The city with a car driving round, the guidance following it, a breakable-prop manager with a loose copy
// per kind, `props` breakable props standing along the kerbs away from the car, and two moving hurdles.
std::unique_ptr<engine::Engine> MakeCity(int props) {
    auto e = std::make_unique<engine::Engine>(bench_support::QuietPlatform());
    e->time().fixedDeltaTime = kCarStep;
    // Each city's guidance finds its own manager's car while it wakes and keeps it; the manager
    // that wakes first is the instance, so the one built before must give way.
    game::GameManager::Instance.Reset();
    game::GameManager* manager = nullptr;
    e->scenes().Register(2, "City", [props, &manager](engine::Scene&) {
        Box("Ground", {0, -0.5f, 0}, {4000, 1, 4000}, false);

        engine::GameObject& car = engine::GameObject::Create("Car");
        car.tag = "Player";
        car.transform().SetPosition({0, 0.6f, 0});
        auto& controller = packages::vehicle::AddCarComponents(car);
        controller.SetProgram(&car.AddComponent<CircleDriver>());
        car.AddComponent<game::HandleTyreGrip>();
        car.AddComponent<game::CollisionDetector>();
        manager = &AddGuidance(car);

        engine::GameObject& breakables = engine::GameObject::Create("Breakables");
        auto& manager = breakables.AddComponent<game::BreakableManager>();
        for (auto type : {game::BreakableType::Pole, game::BreakableType::Dustbin}) {
            engine::GameObject& copy = Box("Loose copy", {-500, 1, 0}, {0.5f, 2, 0.5f}, false);
            copy.AddComponent<engine::Rigidbody>();
            manager.prefabs.push_back({type, &copy});
        }
        for (int i = 0; i < props; ++i) {
            const float x = kPropsFrom + static_cast<float>(i % 20) * kPropSpacing;
            const float z = static_cast<float>(i / 20) * kPropSpacing * 2;
            engine::GameObject& prop = Box("Prop", {x, 1, z}, {0.6f, 2, 0.6f}, true);
            prop.AddComponent<game::BreakableObject>().objectType =
                i % 2 ? game::BreakableType::Dustbin : game::BreakableType::Pole;
        }

        AddHurdle({-120, 0.25f, 0}, game::HurdleMovement::ActionType::Move);
        AddHurdle({-120, 0.25f, 60}, game::HurdleMovement::ActionType::Rotate);
    });
    e->scenes().LoadScene(2);
    e->scenes().RunPendingLoads();
    // Only the manager's car is wanted here, not its start-up and offer routines.
    if (manager) manager->SetEnabled(false);
    e->RunFor(20.0, kFrame);  // settled, under way, every queue at its working size
    return e;
}

// Heap allocations per steady frame of the 200-prop city (expected 0).
void BM_CityPropsSteadyFrameAllocations(benchmark::State& state) {
    auto city = MakeCity(200);
    bench_support::CountFrameAllocations(state, [&] { city->Frame(kFrame); });
}
BENCHMARK(BM_CityPropsSteadyFrameAllocations);

// The frame of the 200-prop city against the same city with 20 props, measured side by side:
// props at rest should cost nothing per frame.
void BM_TwoHundredPropsAgainstTwenty(benchmark::State& state) {
    auto twenty = MakeCity(20);
    auto twoHundred = MakeCity(200);
    double twentySeconds = 0, twoHundredSeconds = 0;
    for (auto _ : state) {
        twentySeconds += bench_support::TimeFrames(*twenty, 30, kFrame);
        twoHundredSeconds += bench_support::TimeFrames(*twoHundred, 30, kFrame);
    }
    state.counters["ratio"] = twoHundredSeconds / twentySeconds;
    // The city measured is the one meant: the car still driving, no prop broken.
    if (auto* car = engine::GameObject::Find("Car"))
        state.counters["car_kmh"] = car->GetComponent<packages::vehicle::VehicleController>()->speed();
    if (auto* manager = game::BreakableManager::Instance.get())
        state.counters["broken"] = manager->currentActiveObject ? 1 : 0;
    if (auto* label = engine::GameObject::Find("Distance"))
        state.counters["beacon_m"] = std::stod(label->GetComponent<engine::Text>()->text);
    state.counters["twenty_us_per_frame"] = twentySeconds / (state.iterations() * 30.0) * 1e6;
    state.counters["two_hundred_us_per_frame"] = twoHundredSeconds / (state.iterations() * 30.0) * 1e6;
}
BENCHMARK(BM_TwoHundredPropsAgainstTwenty)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

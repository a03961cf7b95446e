// Instruction counts of the engine's hottest paths, read by callgrind (bench/instructions.sh runs
// this program under it). Each region is bracketed by client requests, so only it is counted.
#include <valgrind/callgrind.h>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/ContentCheck.h"
#include "app/GameComponents.h"
#include "bench/support/BenchEngine.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RayTest.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/ParsedContent.h"
#include "engine/scene/SceneManager.h"
#include "game/gameplay/GameManager.h"
#include "game/progress/MissionType.h"
#include "packages/traffic/TrafficSystem.h"
#include "packages/vehicle/VehicleController.h"
#include "packages/vehicle/WheelGroundFilter.h"

namespace {

using packages::vehicle::WheelGroundFilter;

class Trivial : public engine::Behaviour {
public:
    void Update() override { ++counter; }
    std::uint64_t counter = 0;
};

class Stepper : public engine::Behaviour {
public:
    engine::Routine Loop() {
        for (;;) co_await engine::NextFrame();
    }
};

class StepCounter : public engine::Behaviour {
public:
    void FixedUpdate() override { ++steps; }
    int steps = 0;
};

constexpr int kComponents = 10000;
constexpr int kRoutines = 1000;
constexpr int kRepeats = 10;
constexpr int kCityFrames = 120;  // 2 s of play: every frame's share of fixed steps evens out
constexpr double kFrame = 1.0 / 60;

// A scene load that happens at once, as it would at the end of the frame that asks for it.
void SwitchTo(engine::Engine& e, int scene) {
    e.scenes().LoadScene(scene);
    e.scenes().RunPendingLoads();
}

// A run's start as the headless runner makes it: the content check's engines and the run's own
// load of the content, sharing what they parse; then, once the menu is up, the city's first load
// (built from what the check read, the physics world already made).
void MeasureStartUp() {
    const auto parsed = std::make_shared<engine::ParsedContent>();
    CALLGRIND_ZERO_STATS;
    const std::string unwired =
        citydrive_app::CheckContent(CITYDRIVE_CONTENT_DIR, citydrive_app::RegisterGameComponents, parsed);
    engine::Engine e(bench_support::QuietPlatform());
    citydrive_app::RegisterGameComponents();
    citydrive_app::LoadContent(CITYDRIVE_CONTENT_DIR, parsed);
    CALLGRIND_DUMP_STATS_AT("start_up_check_and_load");
    if (!unwired.empty()) std::printf("start-up: %s\n", unwired.c_str());
    e.GetOrCreateSystem<engine::PhysicsWorld>();
    SwitchTo(e, 1);
    CALLGRIND_ZERO_STATS;
    SwitchTo(e, 2);
    CALLGRIND_DUMP_STATS_AT("city_scene_first_load");
}

// The shipped content, and in it the city.
void LoadCity(engine::Engine& e) {
    citydrive_app::RegisterGameComponents();
    citydrive_app::LoadContent(CITYDRIVE_CONTENT_DIR);
    SwitchTo(e, 2);
}

// From the loaded city into the car, past the start-up routines and the first interstitial
// sequence.
void DriveIntoTheCity(engine::Engine& e) {
    e.Frame(0);
    e.RunFrames(60, kFrame);
    if (game::GameManager* manager = game::GameManager::Instance.get()) manager->SwitchController();
    e.RunFrames(600, kFrame);
}

// A load of the menu after play, as after every level or race: the city is there, and the menu
// was loaded before.
void MeasureMenu() {
    engine::Engine e(bench_support::QuietPlatform());
    LoadCity(e);
    SwitchTo(e, 1);
    SwitchTo(e, 2);
    CALLGRIND_ZERO_STATS;
    SwitchTo(e, 1);
    CALLGRIND_DUMP_STATS_AT("menu_scene_load_again");
}

// Bullet's own price for frames like those of MeasureCity with the traffic moving, in a city of
// its own so that the other regions' trees are not touched. The poses every static object takes
// over 120 frames of play are recorded, then played back newest first (so the path runs on from
// where the cars stand) the way a program on Bullet alone moves an object that is not a body: a
// new world transform and `updateSingleAabb` once a frame for each object that moved, then the
// frame's steps.
void MeasureBulletMovingTheTraffic() {
    engine::Engine e(bench_support::QuietPlatform());
    LoadCity(e);
    DriveIntoTheCity(e);
    auto& counter = engine::GameObject::Create("steps").AddComponent<StepCounter>();
    btDiscreteDynamicsWorld& bullet = engine::PhysicsWorld::Current().bulletWorld();
    // The engine files its static objects straight into the broadphase, so they are found there,
    // on the lists of the tree's stages.
    auto& tree = static_cast<btDbvtBroadphase&>(*bullet.getBroadphase());
    const auto statics = [&] {
        std::vector<btCollisionObject*> found;
        for (btDbvtProxy* root : tree.m_stageRoots)
            for (btDbvtProxy* p = root; p; p = p->links[1]) {
                auto* o = static_cast<btCollisionObject*>(p->m_clientObject);
                if (o->isStaticObject()) found.push_back(o);
            }
        std::sort(found.begin(), found.end());
        return found;
    };
    const std::vector<btCollisionObject*> objects = statics();
    struct Move {
        btCollisionObject* object;
        btTransform pose;
    };
    struct PlayedFrame {
        int steps = 0;
        std::vector<Move> moves;
    };
    std::vector<PlayedFrame> frames(kCityFrames);
    std::vector<std::vector<btTransform>> poses(kCityFrames);
    for (int f = 0; f < kCityFrames; ++f) {
        counter.steps = 0;
        e.RunFrames(1, kFrame);
        frames[kCityFrames - 1 - f].steps = counter.steps;
        for (const btCollisionObject* o : objects) poses[f].push_back(o->getWorldTransform());
    }
    // A static rebuilt while recording (reshaped, or taken into a body) is a new object.
    if (statics() != objects) {
        std::printf("city: the statics changed while their poses were recorded; not measured\n");
        return;
    }
    // Played newest first: each frame moves what differs from the frame played before it.
    int moved = 0;
    for (int f = kCityFrames - 1; f >= 0; --f) {
        const std::vector<btTransform>& before = f + 1 < kCityFrames ? poses[f + 1] : poses[f];
        for (std::size_t i = 0; i < objects.size(); ++i) {
            const btTransform& pose = poses[f][i];
            if (pose.getOrigin() == before[i].getOrigin() && pose.getBasis() == before[i].getBasis())
                continue;
            frames[kCityFrames - 1 - f].moves.push_back({objects[i], pose});
            ++moved;
        }
    }
    const float step = engine::Time::fixedDeltaTime();
    CALLGRIND_ZERO_STATS;
    for (const PlayedFrame& frame : frames) {
        for (const Move& move : frame.moves) {
            move.object->setWorldTransform(move.pose);
            bullet.updateSingleAabb(move.object);
        }
        for (int s = 0; s < frame.steps; ++s) bullet.stepSimulation(step, 0, step);
    }
    CALLGRIND_DUMP_STATS_AT("bullet_moving_the_traffic_in_120_city_frames");
    std::printf("city: Bullet alone moved %d objects in %d frames\n", moved, kCityFrames);
}

// Steady frames of the shipped city in free roam, driving the car among the traffic: the frames
// whole, then Bullet's own step for the same bodies and as many steps, then as many frames on
// foot (the cheap frames of play, against which the car's are the dear ones), then the frames in
// the car again with the traffic cars taken away (their difference is the cost of the traffic).
void MeasureCity() {
    engine::Engine e(bench_support::QuietPlatform());
    LoadCity(e);
    // A load of the city after the first, as after every level.
    CALLGRIND_ZERO_STATS;
    SwitchTo(e, 2);
    CALLGRIND_DUMP_STATS_AT("city_scene_load_again");
    DriveIntoTheCity(e);

    std::vector<engine::GameObject*> cars;
    engine::ForEachGameObject([&](engine::GameObject& o) {
        if (auto* traffic = o.GetComponent<packages::traffic::TrafficSystem>())
            for (const auto& car : traffic->cars())
                if (car) cars.push_back(&car->gameObject());
        return true;
    });
    std::printf("city: %zu traffic cars, %zu static colliders, %zu bodies, step %.3f s\n", cars.size(),
                engine::PhysicsWorld::Current().staticColliderCount(),
                engine::PhysicsWorld::Current().bodyCount(),
                static_cast<double>(engine::Time::fixedDeltaTime()));

    auto& counter = engine::GameObject::Create("steps").AddComponent<StepCounter>();
    e.RunFrames(1, kFrame);
    counter.steps = 0;
    CALLGRIND_ZERO_STATS;
    e.RunFrames(kCityFrames, kFrame);
    CALLGRIND_DUMP_STATS_AT("city_120_frames_with_traffic");
    const int steps = counter.steps;
    const float step = engine::Time::fixedDeltaTime();
    std::printf("city: %d fixed steps in %d frames\n", steps, kCityFrames);

    btDiscreteDynamicsWorld& bullet = engine::PhysicsWorld::Current().bulletWorld();
    CALLGRIND_ZERO_STATS;
    for (int i = 0; i < steps; ++i) bullet.stepSimulation(step, 0, step);
    CALLGRIND_DUMP_STATS_AT("bullet_steps_of_120_city_frames");

    game::GameManager* gm = game::GameManager::Instance.get();
    if (gm) gm->SwitchController();
    e.RunFrames(600, kFrame);
    counter.steps = 0;
    CALLGRIND_ZERO_STATS;
    e.RunFrames(kCityFrames, kFrame);
    CALLGRIND_DUMP_STATS_AT("city_120_frames_on_foot");
    std::printf("city on foot: %d fixed steps in %d frames\n", counter.steps, kCityFrames);
    if (gm) gm->SwitchController();
    e.RunFrames(600, kFrame);

    for (engine::GameObject* car : cars) engine::Destroy(*car);
    e.RunFrames(60, kFrame);
    CALLGRIND_ZERO_STATS;
    e.RunFrames(kCityFrames, kFrame);
    CALLGRIND_DUMP_STATS_AT("city_120_frames_without_traffic");
    std::printf("city: %zu traffic cars removed\n", cars.size());
}

// The wheel rays of the cars where they stand, cast kWheelRounds times three ways: through
// Bullet's own broadphase ray test, through the tree walk alone, and four at a time against the
// leaves gathered for the first, as a vehicle update casts them.
void MeasureWheelRays() {
    constexpr int kWheelRounds = 200;
    struct Wheel {
        const btCollisionObject* car;
        btVector3 from, to;
    };
    std::vector<Wheel> wheels;
    btScalar reach = 0;  // metres between a car's farthest two wheels
    engine::ForEachGameObject([&](engine::GameObject& o) {
        const auto* vehicle = o.GetComponent<packages::vehicle::VehicleController>();
        const auto* body = o.GetComponent<engine::Rigidbody>();
        if (!vehicle || !body || !body->isActiveAndEnabled()) return true;
        reach =
            std::max(reach, std::hypot(2 * vehicle->axleHalfWidth, vehicle->frontAxle - vehicle->rearAxle));
        const btTransform& pose = body->bulletBody().getWorldTransform();
        const btVector3 down =
            pose.getBasis() * btVector3(0, -(vehicle->suspensionRestLength + vehicle->wheelRadius), 0);
        for (float z : {vehicle->frontAxle, vehicle->rearAxle})
            for (float x : {-vehicle->axleHalfWidth, vehicle->axleHalfWidth}) {
                const btVector3 from = pose * btVector3(x, vehicle->wheelConnectionHeight, z);
                wheels.push_back({&body->bulletBody(), from, from + down});
            }
        return true;
    });
    auto& tree =
        static_cast<btDbvtBroadphase&>(*engine::PhysicsWorld::Current().bulletWorld().getBroadphase());
    std::printf("wheel rays: %zu a round, %d rounds\n", wheels.size(), kWheelRounds);
    int hits = 0;
    CALLGRIND_ZERO_STATS;
    for (int r = 0; r < kWheelRounds; ++r)
        for (const Wheel& w : wheels)
            hits += engine::CastRay(static_cast<btBroadphaseInterface&>(tree), w.from, w.to,
                                    WheelGroundFilter(*w.car))
                        .has_value();
    CALLGRIND_DUMP_STATS_AT("wheel_rays_bullet_ray_test");
    std::vector<const btDbvtNode*> stack;
    for (int r = 0; r < kWheelRounds; ++r)
        for (const Wheel& w : wheels)
            hits += engine::CastRay(tree, w.from, w.to, WheelGroundFilter(*w.car), stack).has_value();
    CALLGRIND_DUMP_STATS_AT("wheel_rays_tree_walk");
    engine::NearbyRays nearby(reach);
    for (int r = 0; r < kWheelRounds; ++r)
        for (std::size_t i = 0; i < wheels.size(); ++i) {
            if (i % 4 == 0) nearby.Clear();
            hits += nearby.Cast(tree, wheels[i].from, wheels[i].to, WheelGroundFilter(*wheels[i].car))
                        .has_value();
        }
    CALLGRIND_DUMP_STATS_AT("wheel_rays_gathered");
    std::printf("wheel rays: %d hits\n", hits);
}

// Steady frames of a race after its countdown: the player's car and the opponents, each on its
// raycast wheels, among the city's statics (the traffic is hidden for missions).
void MeasureRace() {
    engine::Engine e(bench_support::QuietPlatform());
    LoadCity(e);
    e.Frame(0);
    e.RunFrames(60, kFrame);
    if (game::GameManager* gm = game::GameManager::Instance.get()) {
        gm->OpenMissionPanel(game::MissionType::Racing);
        gm->StartMission();
    }
    e.RunFrames(600, kFrame);  // past the countdown and the start-up routines
    std::printf("race: %zu bodies\n", engine::PhysicsWorld::Current().bodyCount());
    CALLGRIND_ZERO_STATS;
    e.RunFrames(kCityFrames, kFrame);
    CALLGRIND_DUMP_STATS_AT("race_120_frames");
    MeasureWheelRays();
}

}  // namespace

int main() {
    if (!RUNNING_ON_VALGRIND) std::puts("Run under callgrind (bench/instructions.sh) to get the counts.");
    engine::PlatformOptions options;
    options.randomSeed = 1;
    engine::Engine e(options);
    e.scenes().Register(0, "Bench", [](engine::Scene&) {});
    SwitchTo(e, 0);

    std::vector<engine::Behaviour*> plain;
    for (int i = 0; i < kComponents; ++i)
        plain.push_back(&engine::GameObject::Create("t").AddComponent<Trivial>());
    e.Frame(1.0 / 60);

    CALLGRIND_ZERO_STATS;
    for (int r = 0; r < kRepeats; ++r) e.lifecycle().Run(engine::Lifecycle::kUpdate);
    CALLGRIND_DUMP_STATS_AT("update_dispatch_100000_calls");
    for (int r = 0; r < kRepeats; ++r)
        for (engine::Behaviour* b : plain) b->Update();
    CALLGRIND_DUMP_STATS_AT("plain_virtual_loop_100000_calls");

    for (engine::Behaviour* b : plain) engine::Destroy(b->gameObject());
    e.Frame(1.0 / 60);

    auto& s = engine::GameObject::Create("routines").AddComponent<Stepper>();
    std::vector<engine::RoutineHandle> handles;
    for (int i = 0; i < kRoutines; ++i) handles.push_back(s.StartCoroutine(s.Loop()));
    for (int i = 0; i < 5; ++i) e.Frame(1.0 / 60);
    CALLGRIND_ZERO_STATS;
    e.Frame(1.0 / 60);
    CALLGRIND_DUMP_STATS_AT("frame_with_1000_resumes");
    for (auto h : handles) s.StopCoroutine(h);
    for (int i = 0; i < 5; ++i) e.Frame(1.0 / 60);
    CALLGRIND_ZERO_STATS;
    e.Frame(1.0 / 60);
    CALLGRIND_DUMP_STATS_AT("frame_with_0_resumes");

    MeasureStartUp();
    MeasureCity();
    MeasureBulletMovingTheTraffic();
    MeasureRace();
    MeasureMenu();
    return 0;
}

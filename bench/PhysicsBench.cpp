/*
 * Times physics steps and body creation as the world fills up, so that growth in cost shows as a
 * ratio rather than an absolute time. The two step benchmarks each build a sparse and a dense
 * city, settle both in the constructor, then hand one step of each to the shared baseline runner.
 * The body benchmark instead builds a new engine per iteration and accumulates the cost of its
 * earliest and latest additions. All of them report manual time, so setup stays out of the
 * figures.
 */
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <memory>
#include <vector>

#include "bench/support/BenchEngine.h"
#include "bench/support/Ratio.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/SceneManager.h"

namespace {

constexpr float kCarStep = 0.005f;  // seconds

// A ground, `statics` buildings and volumes (half each) on a grid over a 1 km square, and 20 balls
// rolling and bouncing among them.
struct City {
    City(int statics, engine::PhysicsWorld::Broadphase broadphase) : engine(bench_support::QuietPlatform()) {
        bench_support::LoadBenchScene(engine);
        physics = &engine.GetOrCreateSystem<engine::PhysicsWorld>(broadphase);
        auto& ground = engine::GameObject::Create("ground");
        ground.transform().SetPosition({0, -0.5f, 0});
        ground.AddComponent<engine::BoxCollider>().SetSize({1000, 1, 1000});
        const int side = 100;
        const float spacing = 1000.0f / side;
        for (int i = 0; i < statics; ++i) {
            auto& g = engine::GameObject::Create("static");
            // Columns are 10 m apart, so x runs from -495 to 495 whatever the count.
            const float x = (i % side) * spacing - 500 + spacing / 2;
            // The last factor stretches the rows over the same square: 1,000 statics give 10 rows
            // 100 m apart, 10,000 give 100 rows 10 m apart. The integer division picks the row.
            const float z =
                static_cast<float>(i / side) * spacing * (side * side / static_cast<float>(statics)) - 500;
            g.transform().SetPosition({x, 3, z});
            auto& box = g.AddComponent<engine::BoxCollider>();
            box.SetSize({4, 6, 4});
            // Because a row holds an even 100 boxes, odd indices make whole columns of triggers,
            // alternating with solid columns.
            box.SetTrigger(i % 2 == 1);
        }
        for (int i = 0; i < 20; ++i) {
            auto& g = engine::GameObject::Create("ball");
            // The line z = 5 lies midway between the dense grid's rows at 0 and 10.
            g.transform().SetPosition({static_cast<float>(i) * 3 - 30, 0.5f + static_cast<float>(i % 4), 5});
            g.AddComponent<engine::SphereCollider>();
            auto& body = g.AddComponent<engine::Rigidbody>();
            body.SetVelocity({4, 0, static_cast<float>(i % 5) - 2});
            // Bullet would otherwise put slow balls to sleep, and later steps would have less work
            // to measure.
            body.bulletBody().setActivationState(DISABLE_DEACTIVATION);
            balls.push_back(&body);
        }
        physics->ApplyPendingChanges();
        // One simulated second (200 steps of 0.005 s) passes before anything is timed.
        for (int i = 0; i < 200; ++i) physics->FixedStep(kCarStep);
    }
    void Step() { physics->FixedStep(kCarStep); }

    // Declared first, so it is destroyed after the raw pointers below, which do not own what they
    // point to.
    engine::Engine engine;
    engine::PhysicsWorld* physics = nullptr;
    std::vector<engine::Rigidbody*> balls;
};

// One step with 10,000 static colliders against the same step with 1,000 (ratio: at most 2).
void BM_StepStaticsTree(benchmark::State& state) {
    City few(1000, engine::PhysicsWorld::Broadphase::Tree);
    City many(10000, engine::PhysicsWorld::Broadphase::Tree);
    bench_support::RunAgainstBaseline(
        state, [&] { many.Step(); }, [&] { few.Step(); });
}
BENCHMARK(BM_StepStaticsTree)->UseManualTime();

// The same with Bullet's brute-force broadphase, for contrast.
void BM_StepStaticsBruteForce(benchmark::State& state) {
    City few(1000, engine::PhysicsWorld::Broadphase::BruteForce);
    City many(10000, engine::PhysicsWorld::Broadphase::BruteForce);
    bench_support::RunAgainstBaseline(
        state, [&] { many.Step(); }, [&] { few.Step(); });
}
BENCHMARK(BM_StepStaticsBruteForce)->UseManualTime()->Iterations(20);

// Adding 3,000 dynamic bodies one by one, each built at once, ten between physics steps as props
// joining a running game would be: the last tenth against the first (ratio: at most 2). Only the
// adds are timed.
void BM_AddBodies(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    constexpr int kBodies = 3000;
    // 300 bodies: indices 0 to 299 count as first, 2700 to 2999 as last.
    constexpr int kTenth = kBodies / 10;
    double first = 0;
    double last = 0;
    for (auto _ : state) {
        auto e = std::make_unique<engine::Engine>(bench_support::QuietPlatform());
        bench_support::LoadBenchScene(*e);
        auto& physics = engine::PhysicsWorld::Current();
        double all = 0;
        for (int i = 0; i < kBodies; ++i) {
            const auto t0 = Clock::now();
            auto& g = engine::GameObject::Create("prop");
            g.transform().SetPosition({static_cast<float>(i % 60) * 3, 10, static_cast<float>(i / 60) * 3});
            g.AddComponent<engine::BoxCollider>();
            g.AddComponent<engine::Rigidbody>();
            physics.ApplyPendingChanges();
            // The clock is read before the step below, which keeps simulation out of the sum.
            const double s = std::chrono::duration<double>(Clock::now() - t0).count();
            all += s;
            if (i < kTenth) first += s;
            if (i >= kBodies - kTenth) last += s;
            if (i % 10 == 9) physics.FixedStep(kCarStep);
        }
        // Only the summed adds are reported; engine construction and teardown are left out.
        state.SetIterationTime(all);
    }
    // The sums span all iterations, so dividing gives the mean microseconds for a whole tenth, not
    // for one body.
    state.counters["first_tenth_us"] =
        benchmark::Counter(first * 1e6 / static_cast<double>(state.iterations()));
    state.counters["last_tenth_us"] =
        benchmark::Counter(last * 1e6 / static_cast<double>(state.iterations()));
    state.counters["ratio"] = benchmark::Counter(first > 0 ? last / first : 0);
}
BENCHMARK(BM_AddBodies)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();

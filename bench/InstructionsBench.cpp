// Instruction counts of the engine's hottest paths, read by callgrind (bench/instructions.sh runs
// this program under it). Each region is bracketed by client requests, so only it is counted.
#include <valgrind/callgrind.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/scene/SceneManager.h"

namespace {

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

constexpr int kComponents = 10000;
constexpr int kRoutines = 1000;
constexpr int kRepeats = 10;

}  // namespace

int main() {
    if (!RUNNING_ON_VALGRIND) std::puts("Run under callgrind (bench/instructions.sh) to get the counts.");
    engine::PlatformOptions options;
    options.randomSeed = 1;
    engine::Engine e(options);
    e.scenes().Register(0, "Bench", [](engine::Scene&) {});
    e.scenes().LoadScene(0);
    e.scenes().RunPendingLoads();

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
    return 0;
}

/*
 * Supplies repeatable engine options and loads scenes built in code. The fixed clock and seed give
 * each test the same start.
 */
#include "tests/support/TestWorld.h"

namespace testing_support {

engine::PlatformOptions TestWorld::DefaultOptions() {
    engine::PlatformOptions o;
    o.fixedTime = engine::DateTime(2026, 3, 14, 9, 26, 53);
    o.cultureName = "";
    o.reachability = engine::NetworkReachability::ReachableViaLocalAreaNetwork;
    o.randomSeed = 1;
    return o;
}

engine::PlatformOptions TestWorld::SavingIn(const std::filesystem::path& folder) {
    engine::PlatformOptions o = DefaultOptions();
    o.saveFolder = folder;
    return o;
}

TestWorld::TestWorld(const engine::PlatformOptions& options) : engine_(options) {}

void TestWorld::LoadScene(int index, std::function<void(engine::Scene&)> build, std::string name) {
    engine_.scenes().Register(index, std::move(name), std::move(build));
    engine_.scenes().LoadScene(index);
    // LoadScene only queues the switch; running the queue here means build has finished when this
    // returns.
    engine_.scenes().RunPendingLoads();
}

}  // namespace testing_support

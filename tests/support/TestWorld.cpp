#include "tests/support/TestWorld.h"

namespace testing_support {

TestWorld::TestWorld() = default;

void TestWorld::LoadScene(int index, std::function<void(engine::Scene&)> build, std::string name) {
    engine_.scenes().Register(index, std::move(name), std::move(build));
    engine_.scenes().LoadScene(index);
    engine_.scenes().RunPendingLoads();
}

}  // namespace testing_support

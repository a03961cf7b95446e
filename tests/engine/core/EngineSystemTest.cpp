/*
 * Checks which engine systems are called in a fixed step and in a frame, and in what order. Small
 * systems write their names into the shared `calls` list, and the tests compare that list with the
 * exact sequence expected.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Time.h"
#include "tests/support/TestWorld.h"

namespace {

// It outlives each test, so SetUp empties it.
std::vector<std::string> calls;

class Stepping final : public engine::EngineSystem {
public:
    void FixedStep(float) override { calls.push_back("Stepping.FixedStep"); }
};

class Updating final : public engine::EngineSystem {
public:
    void Update(float) override { calls.push_back("Updating.Update"); }
};

class Both final : public engine::EngineSystem {
public:
    void FixedStep(float) override { calls.push_back("Both.FixedStep"); }
    void Update(float) override { calls.push_back("Both.Update"); }
};

// Overrides neither call. It is made first in the order test, where it must leave no gap or shift
// in the sequence.
class Idle final : public engine::EngineSystem {};

// Makes a Stepping system from its first step.
class Maker final : public engine::EngineSystem {
public:
    void FixedStep(float) override {
        calls.push_back("Maker.FixedStep");
        // Asked for in each step, but only the first request makes the system; later ones get the
        // same one, so it appears once per step.
        engine::Engine::Current().GetOrCreateSystem<Stepping>();
    }
};

class EngineSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        calls.clear();
        engine::Time::SetFixedDeltaTime(0.01f);
    }
    // A frame of two fixed steps.
    void TwoStepFrame() { world.Frame(0.02); }
    testing_support::TestWorld world;
};

}  // namespace

TEST_F(EngineSystemTest, EachStepAndFrameCallsTheSystemsThatDriveThemInTheOrderMade) {
    world.engine().GetOrCreateSystem<Idle>();
    world.engine().GetOrCreateSystem<Stepping>();
    world.engine().GetOrCreateSystem<Updating>();
    world.engine().GetOrCreateSystem<Both>();
    // Both fixed steps go through their systems before the first Update, and within each the order
    // is that of creation.
    const std::vector<std::string> frame = {"Stepping.FixedStep", "Both.FixedStep",  "Stepping.FixedStep",
                                            "Both.FixedStep",     "Updating.Update", "Both.Update"};
    for (int i = 0; i < 3; ++i) {
        calls.clear();
        TwoStepFrame();
        EXPECT_EQ(calls, frame) << "frame " << i;
    }
}

TEST_F(EngineSystemTest, ASystemMadeWhileAnotherStepsIsSteppedFromThatStepOn) {
    world.engine().GetOrCreateSystem<Maker>();
    TwoStepFrame();
    // The new system is stepped already in the step that made it, so the engine's walk over its
    // systems must cope with one being added on the way.
    EXPECT_EQ(calls, (std::vector<std::string>{"Maker.FixedStep", "Stepping.FixedStep", "Maker.FixedStep",
                                               "Stepping.FixedStep"}));
}

/*
 * Checks the life of a particle effect as game time passes: playing, pausing, stopping, looping
 * and clearing. The fixture builds one system with a cycle of 2 seconds and particles that live 1
 * second, and the tests choose their run times around those two numbers.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::ParticleSystem;

class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.LoadScene(0, [&](engine::Scene&) {
            auto& p = engine::GameObject::Create("Sparks").AddComponent<ParticleSystem>();
            p.loop = false;
            p.duration = 2;
            p.startLifetime = 1;
            sparks = &p;
        });
    }

    testing_support::TestWorld world;
    ParticleSystem* sparks = nullptr;
};

// The clock stands at 1 during the 5 paused seconds and reaches 2.1 after the next run, just past
// the cycle of 2. Particles emitted near the end live until about 3, so some are left at 2.1 and
// none at 3.1.
TEST_F(ParticleSystemTest, PlaysOnEnableAndAOneCycleSystemEndsOnGameTime) {
    EXPECT_TRUE(sparks->isPlaying());
    world.RunFor(1);
    engine::Time::SetTimeScale(0);
    world.RunFor(5);
    EXPECT_TRUE(sparks->isPlaying()) << "a paused game holds the effect";
    EXPECT_NEAR(sparks->time(), 1, 0.02);
    engine::Time::SetTimeScale(1);
    world.RunFor(1.1);
    EXPECT_FALSE(sparks->isPlaying());
    EXPECT_TRUE(sparks->isStopped());
    EXPECT_TRUE(sparks->IsAlive()) << "the last particles are still out";
    world.RunFor(1);
    EXPECT_FALSE(sparks->IsAlive());
}

TEST_F(ParticleSystemTest, StopLetsParticlesLiveOutAndClearRemovesThem) {
    world.RunFor(0.5);
    sparks->Stop();
    EXPECT_FALSE(sparks->isEmitting());
    world.RunFor(0.5);
    // Particles emitted just before the stop at 0.5 live until about 1.5, so at 1.0 it is Clear,
    // not age, that removes them.
    EXPECT_TRUE(sparks->IsAlive());
    sparks->Clear();
    EXPECT_FALSE(sparks->IsAlive());
}

TEST_F(ParticleSystemTest, PlayAfterStopStartsANewCycleAndAfterPauseGoesOn) {
    world.RunFor(1.5);
    sparks->Pause();
    world.RunFor(3);
    EXPECT_TRUE(sparks->isPaused());
    sparks->Play();
    EXPECT_NEAR(sparks->time(), 1.5, 0.02);
    sparks->Stop();
    sparks->Play();
    EXPECT_FLOAT_EQ(sparks->time(), 0);
    EXPECT_TRUE(sparks->isPlaying());
}

TEST_F(ParticleSystemTest, EmissionSwitchAndLoopingCycle) {
    sparks->loop = true;
    sparks->emissionEnabled = false;
    // Five seconds are two full cycles of 2 and one second of the third, hence a time of 1.
    world.RunFor(5);
    EXPECT_TRUE(sparks->isPlaying());
    EXPECT_FALSE(sparks->isEmitting());
    EXPECT_NEAR(sparks->time(), 1, 0.02);
}

TEST_F(ParticleSystemTest, DeactivatingStopsAndClears) {
    sparks->gameObject().SetActive(false);
    EXPECT_FALSE(sparks->IsAlive());
}

}  // namespace

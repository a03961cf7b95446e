/*
 * Moves a UI rectangle back and forth between two horizontal limits and checks where and when it
 * turns. SetUp places it at x 0 with the mover's default settings; TurnsOver then steps frame by
 * frame and records the direction flips that the first test compares with a timetable. The other
 * tests alter the time scale or the starting position directly.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "game/effects/ImageAutoMoveWithLimits.h"
#include "tests/support/TestWorld.h"

using engine::GameObject;
using game::ImageAutoMoveWithLimits;

namespace {

struct ImageAutoMoveWithLimitsTest : ::testing::Test {
    testing_support::TestWorld world;
    engine::RectTransform* rect = nullptr;
    ImageAutoMoveWithLimits* mover = nullptr;

    void SetUp() override {
        world.LoadScene(1, [&](engine::Scene&) {
            GameObject& hand = GameObject::Create("Hand");
            rect = &hand.AddComponent<engine::RectTransform>();
            // A y other than zero reveals a mover that overwrites the whole position instead of x
            // alone.
            rect->anchoredPosition = {0, 35};
            mover = &hand.AddComponent<ImageAutoMoveWithLimits>();
            mover->targetImage = rect;
        });
    }

    struct Turn {
        double at;  // seconds
        float x;
        int direction;
    };
    // Every frame on which the direction flips, over `seconds` of game time.
    std::vector<Turn> TurnsOver(double seconds) {
        std::vector<Turn> turns;
        int last = mover->direction;
        double now = 0;
        while (now < seconds) {
            world.Frame();
            // Adds the unscaled frame length, so the recorded times match game time only while the
            // time scale is 1.
            now += testing_support::TestWorld::kFrame;
            if (mover->direction != last) turns.push_back({now, rect->anchoredPosition.x, mover->direction});
            last = mover->direction;
        }
        return turns;
    }
};

}  // namespace

TEST_F(ImageAutoMoveWithLimitsTest, TurnsExactlyAtEachLimitWithTheDefaults) {
    const std::vector<Turn> turns = TurnsOver(5.5);
    // At 200 units per second, the first limit is 200 units away and takes 1 s; each later
    // crossing covers 400 units and takes 2 s. The x values are compared exactly, so an overshoot
    // must be clamped to the limit.
    const Turn expected[] = {{1, 200, -1}, {3, -200, 1}, {5, 200, -1}};
    ASSERT_EQ(turns.size(), std::size(expected));
    for (std::size_t i = 0; i < turns.size(); ++i) {
        EXPECT_NEAR(turns[i].at, expected[i].at, 0.05) << i;
        EXPECT_EQ(turns[i].x, expected[i].x) << i;
        EXPECT_EQ(turns[i].direction, expected[i].direction) << i;
    }
    EXPECT_EQ(rect->anchoredPosition.y, 35) << "only x moves";
}

TEST_F(ImageAutoMoveWithLimitsTest, MovesOnGameTime) {
    engine::Time::SetTimeScale(0);
    world.RunFor(3);
    EXPECT_EQ(rect->anchoredPosition.x, 0);
    engine::Time::SetTimeScale(0.5f);
    world.RunFor(1);
    // Half speed for 1 s is 0.5 x 200 = 100 units.
    EXPECT_NEAR(rect->anchoredPosition.x, 100, 1);
}

TEST_F(ImageAutoMoveWithLimitsTest, AStartOutsideTheLimitsIsBroughtBackAtOnce) {
    struct Case {
        float startX;
        int direction;
        float x;
        int turnsTo;
    };
    // In the last case the image already heads inward from -500. It must still jump to -200 in one
    // frame, not travel there, and keep its direction.
    for (const Case c : {Case{500, 1, 200, -1}, Case{-500, -1, -200, 1}, Case{-500, 1, -200, 1}}) {
        rect->anchoredPosition.x = c.startX;
        mover->direction = c.direction;
        world.Frame();
        EXPECT_EQ(rect->anchoredPosition.x, c.x) << c.startX;
        EXPECT_EQ(mover->direction, c.turnsTo) << c.startX;
    }
}

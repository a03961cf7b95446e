#include <gtest/gtest.h>

#include "game/gameplay/BeaconHeight.h"

namespace {

// A tenth of the distance, taken only strictly between the bounds; on or past a bound the
// height stays where it was.
TEST(BeaconHeight, IsATenthOfTheDistanceStrictlyBetweenTheBounds) {
    struct Case {
        float distance;
        float min;
        float max;
        float current;
        float expected;
    };
    const Case cases[] = {
        {45, 0, 6, 6, 4.5f}, {80, 0, 6, 4.5f, 4.5f}, {60, 0, 6, 2, 2},  // on max: kept
        {13, 1.3f, 6, 6, 6},                                            // ten times min: kept
        {0, 0, 6, 3, 3},     {0.5f, 0, 6, 3, 0.05f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(game::BeaconHeight(c.distance, c.min, c.max, c.current), c.expected) << c.distance;
}

}  // namespace

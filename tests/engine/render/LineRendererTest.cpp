/*
 * Checks which point indices a line renderer accepts: those below the count are stored, those
 * outside it are logged as errors and change nothing, and raising the count keeps the old points
 * and adds zeroed ones.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/LineRenderer.h"
#include "tests/support/TestWorld.h"

namespace {

TEST(LineRendererTest, PointsAreSetWithinTheCountAndOthersAreReported) {
    testing_support::TestWorld world;
    auto& line = engine::GameObject::Create("Beam").AddComponent<engine::LineRenderer>();
    line.SetPositionCount(2);
    line.SetPosition(0, {1, 2, 3});
    line.SetPosition(1, {4, 5, 6});

    engine::LogCapture log;
    // With a count of 2, index 2 is the first past the end and -1 the first below the start.
    line.SetPosition(2, {9, 9, 9});
    line.SetPosition(-1, {9, 9, 9});
    EXPECT_EQ(log.errors().size(), 2u);
    EXPECT_EQ(line.positionCount(), 2);
    EXPECT_EQ(line.GetPosition(0), engine::Vector3(1, 2, 3));
    EXPECT_EQ(line.GetPosition(1), engine::Vector3(4, 5, 6));

    line.SetPositionCount(3);
    EXPECT_EQ(line.GetPosition(2), engine::Vector3(0, 0, 0));
    EXPECT_EQ(line.GetPosition(1), engine::Vector3(4, 5, 6));
}

}  // namespace

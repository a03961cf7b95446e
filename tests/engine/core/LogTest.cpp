/*
 * Checks that a LogCapture records what Log writes while it is alive, keeps the order and tells
 * the channels apart, and that captures nest. The innermost live capture takes the lines, and the
 * outer one carries on once that goes out of scope.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(LogTest, CaptureRecordsBothChannelsInOrder) {
    LogCapture capture;
    Log::Info("Level Completed");
    Log::Error("consent failed");
    Log::Info("Level Completed");

    ASSERT_EQ(capture.all().size(), 3u);
    EXPECT_EQ(capture.all()[1].channel, LogChannel::Error);
    // lines() returns the Info entries alone, so the error at index 1 of all() is missing here.
    EXPECT_EQ(capture.lines(), (std::vector<std::string>{"Level Completed", "Level Completed"}));
    EXPECT_EQ(capture.errors(), (std::vector<std::string>{"consent failed"}));
    EXPECT_EQ(capture.Count("Level Completed"), 2u);
    EXPECT_TRUE(capture.Contains("consent failed"));
    EXPECT_FALSE(capture.Contains("Level"));  // whole lines only

    capture.Clear();
    EXPECT_TRUE(capture.all().empty());
}

TEST(LogTest, InnermostCaptureRecordsAndTheOuterOneResumes) {
    LogCapture outer;
    Log::Info("before");
    {
        LogCapture inner;
        Log::Info("inside");
        EXPECT_EQ(inner.lines(), (std::vector<std::string>{"inside"}));
    }
    Log::Info("after");
    EXPECT_EQ(outer.lines(), (std::vector<std::string>{"before", "after"}));
}

}  // namespace
}  // namespace engine

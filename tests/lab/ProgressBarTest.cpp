#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "lab/ProgressBar.h"

namespace {

using citydrive_lab::ProgressBar;

// The line says how far the lab is, how fast it goes and, from that pace, how long is left.
TEST(ProgressBar, TheLineShowsPlayersPaceAndTimeLeft) {
    const std::string line = ProgressBar::Line(3, 10, 20, 40, 10.0);
    EXPECT_NE(line.find("[###############...............]"), std::string::npos) << line;
    EXPECT_NE(line.find("players 3/10"), std::string::npos) << line;
    EXPECT_NE(line.find("sessions 20/40"), std::string::npos) << line;
    EXPECT_NE(line.find("2.0 sessions/s"), std::string::npos) << line;
    EXPECT_NE(line.find("left 0:10"), std::string::npos) << line;  // 20 sessions at 2 a second
    EXPECT_NE(ProgressBar::Line(0, 10, 0, 40, 0).find("left --:--"), std::string::npos);
    EXPECT_NE(ProgressBar::Line(10, 10, 40, 40, 100).find("left 0:00"), std::string::npos);
}

// Piped or redirected, the lab writes no bar: logs and pipes get only its lines.
TEST(ProgressBar, WritesNothingWhenNotOnATerminal) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    ProgressBar bar(file, 2, 4);
    bar.Update(1, 2);
    bar.Finish();
    EXPECT_EQ(std::ftell(file), 0);
    std::fclose(file);
}

}  // namespace

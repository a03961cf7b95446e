#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/app/ChildProcess.h"
#include "tests/support/TempDir.h"

namespace {

// Where no display can be opened (no X server answers at the display named), an explicit
// --window fails and says why, while --window-if-possible, what ./run passes, plays headless.
TEST(WindowFallback, OnlyAnExplicitWindowFailsWithoutADisplay) {
    testing_support::TempDir dir;
    ::setenv("DISPLAY", ":7391", 1);
    ::unsetenv("WAYLAND_DISPLAY");
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The system's display libraries keep allocations to the end.
    ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    auto play = [&](const std::string& window) {
        return app_tests::RunCitydrive({window, "--save", (dir.path() / window).string(), "--seconds", "2"});
    };

    const auto asked = play("--window");
    EXPECT_EQ(asked.exitCode, 1) << asked.err;
    EXPECT_NE(asked.err.find("citydrive: the window cannot open: "), std::string::npos) << asked.err;
    EXPECT_EQ(app_tests::LineStartingWith(asked.out, "  game time: "), "");

    const auto possible = play("--window-if-possible");
    EXPECT_EQ(possible.exitCode, 0) << possible.err;
    EXPECT_NE(possible.err.find("citydrive: playing headless instead"), std::string::npos) << possible.err;
    EXPECT_EQ(app_tests::LineStartingWith(possible.out, "  game time: "),
              "  game time: 2.0 s, real time: 2.0 s (simulated)");
}

}  // namespace

#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/window/VirtualDisplay.h"

namespace window_tests {

// A test whose window opens on an X server of its own at a phone's landscape size, drawn by
// Mesa in software and without a sound device, as in CI.
class WindowDisplayFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;

    void SetUp() override {
        ASSERT_NE(virtualDisplay.name(), "") << virtualDisplay.why();
        ::setenv("DISPLAY", virtualDisplay.name().c_str(), 1);
        ::unsetenv("WAYLAND_DISPLAY");
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        // The system's GL and D-Bus libraries keep allocations to the end; the game's own code is
        // checked for leaks by the headless tests.
        ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    }

    VirtualDisplay virtualDisplay{kWidth, kHeight};
};

}  // namespace window_tests

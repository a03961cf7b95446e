#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/SessionScript.h"
#include "tests/app/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/window/WindowDisplayFixture.h"

// Last: Xlib's macros would rename what the headers above declare.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// The top-level window of that title on the display, or 0.
Window TopLevel(Display* display, const char* title) {
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name) {
            if (std::string(name) == title) found = children[i];
            XFree(name);
        }
    }
    if (children) XFree(children);
    return found;
}

// The window taken off the screen and put back, as a phone's app goes to the background and
// returns (X's unmap and map, which SDL reports as the window hidden and shown): the application
// pauses and resumes, both in the recording, and the return shows the app-open ad.
using WindowMinimise = window_tests::WindowDisplayFixture;

TEST_F(WindowMinimise, HidingTheWindowPausesTheApplicationUntilItIsShownAgain) {
    testing_support::TempDir dir;
    const std::string recording = (dir.path() / "played.jsonl").string();
    Display* display = XOpenDisplay(virtualDisplay.name().c_str());
    ASSERT_NE(display, nullptr);

    bool hidden = false;
    // Once the menu's ads are set up the window goes away and comes back.
    const auto onOutput = [&](int, const std::string& out) {
        if (hidden || out.find("SDK_Intialized with Ads") == std::string::npos) return true;
        const Window window = TopLevel(display, "citydrive");
        if (window == 0) return true;
        XUnmapWindow(display, window);
        XSync(display, False);
        XMapWindow(display, window);
        XSync(display, False);
        hidden = true;
        return true;
    };
    const auto run =
        app_tests::RunCitydrive({"--window", "--save", (dir.path() / "save").string(), "--seconds", "24",
                                 "--fill-rate", "1", "--record", recording, "--click", "1.5:810,440"},
                                onOutput, 240);
    XCloseDisplay(display);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(hidden) << run.out;

    std::vector<citydrive_app::ActionKind> lifecycle;
    std::ifstream recorded(recording);
    for (std::string line; std::getline(recorded, line);) {
        if (line.empty()) continue;
        const auto kind = citydrive_app::ParseScriptLine(line).kind;
        if (kind == citydrive_app::ActionKind::Pause || kind == citydrive_app::ActionKind::Resume)
            lifecycle.push_back(kind);
    }
    EXPECT_EQ(lifecycle, (std::vector<citydrive_app::ActionKind>{citydrive_app::ActionKind::Pause,
                                                                 citydrive_app::ActionKind::Resume}));
    // The splash's app-open ad, and the return's.
    EXPECT_NE(app_tests::LineStartingWith(run.out, "  ads shown: ").find("app open 2"), std::string::npos)
        << run.out;
}

}  // namespace

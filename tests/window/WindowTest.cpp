#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "app/SessionScript.h"
#include "engine/core/Color.h"
#include "tests/app/ChildProcess.h"
#include "tests/support/TempDir.h"
#include "tests/window/WindowDisplayFixture.h"
#include "window/PngFile.h"

namespace {

using citydrive_window::Picture;

// Wall seconds a run may take: the sanitized build renders in software on a shared machine.
constexpr double kRunLimit = 240;

struct Rgb {
    int r, g, b;
};

// What the content's colours look like on screen: an interface colour over the sky behind it.
Rgb Over(engine::Color top, engine::Color below) {
    auto mix = [&](float a, float b) { return static_cast<int>((a * top.a + b * (1 - top.a)) * 255 + 0.5f); };
    return {mix(top.r, below.r), mix(top.g, below.g), mix(top.b, below.b)};
}
constexpr engine::Color kSky{0.62f, 0.76f, 0.90f, 1};
constexpr engine::Color kPanel{0.07f, 0.10f, 0.20f, 0.94f};
constexpr engine::Color kGreen{0.16f, 0.68f, 0.32f, 1};
constexpr engine::Color kBlue{0.18f, 0.42f, 0.86f, 1};
constexpr Rgb kBanner{250, 250, 250};

bool Near(const std::uint8_t* p, Rgb c, int tolerance) {
    return std::abs(p[0] - c.r) <= tolerance && std::abs(p[1] - c.g) <= tolerance &&
           std::abs(p[2] - c.b) <= tolerance;
}

int Count(const Picture& picture, int x0, int y0, int x1, int y1,
          const std::function<bool(const std::uint8_t*)>& is) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += is(picture.At(x, y)) ? 1 : 0;
    return n;
}

bool Light(const std::uint8_t* p) {
    return p[0] > 200 && p[1] > 200 && p[2] > 200;
}

class WindowRun : public window_tests::WindowDisplayFixture {
protected:
    std::string File(const std::string& name) const { return (dir / name).string(); }

    app_tests::ProcessResult Play(std::vector<std::string> args) {
        args.insert(args.begin(), {"--window", "--save", File("save")});
        return app_tests::RunCitydrive(args, {}, kRunLimit);
    }

    // The screenshot, checked for what every frame must be: the asked size and not blank.
    Picture Shot(const std::string& name) {
        Picture picture;
        std::string why;
        EXPECT_TRUE(citydrive_window::ReadPng(File(name), picture, why)) << why;
        EXPECT_EQ(picture.width, kWidth) << name;
        EXPECT_EQ(picture.height, kHeight) << name;
        if (picture.width != kWidth || picture.height != kHeight)
            return Picture{kWidth, kHeight, std::vector<std::uint8_t>(kWidth * kHeight * 4)};
        std::set<int> colours;
        for (int i = 0; i < kWidth * kHeight; i += 97) {
            const std::uint8_t* p = &picture.rgba[static_cast<std::size_t>(i) * 4];
            colours.insert((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3));
        }
        EXPECT_GE(colours.size(), 8u) << name << " is nearly blank";
        return picture;
    }

    std::string Script(const std::string& name, const std::string& lines) {
        std::ofstream(File(name)) << lines;
        return File(name);
    }

    testing_support::TempDir dir;
};

// The consent splash as laid out, then a real click (a mouse event through SDL's queue) at the
// Accept button's place, which leads to the menu with its adaptive banner, and a click into the garage.
TEST_F(WindowRun, TheSplashAcceptedByAClickLeadsToTheMenuAndTheGarage) {
    // The garage asks for an interstitial, and coming back from it for an app-open ad: each is
    // closed with its close control.
    const auto run = Play({"--seconds", "21", "--record", File("played.jsonl"), "--screenshot",
                           "1:" + File("splash.png"), "--click", "1.5:810,440", "--screenshot",
                           "15.5:" + File("menu.png"), "--click", "16:1090,386", "--click", "17.5:1235,45",
                           "--click", "18.5:1235,45", "--screenshot", "20:" + File("garage.png")});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const Picture splash = Shot("splash.png");
    // The panel, away from its controls; the consent text inside its label's rectangle.
    EXPECT_TRUE(Near(splash.At(100, 100), Over(kPanel, kSky), 4));
    EXPECT_TRUE(Near(splash.At(680, 440), Over(kGreen, kSky), 4)) << "the Accept button";
    EXPECT_GT(Count(splash, 190, 200, 1090, 340, Light), 150) << "the consent text";
    EXPECT_EQ(Count(splash, 0, 0, kWidth, 150, Light), 0) << "no text above the label";

    std::ifstream recorded(File("played.jsonl"));
    const std::string actions((std::istreambuf_iterator<char>(recorded)), std::istreambuf_iterator<char>());
    EXPECT_NE(actions.find("\"action\": \"press\", \"object\": \"AcceptButton\""), std::string::npos)
        << actions;

    const Picture menu = Shot("menu.png");
    EXPECT_TRUE(Near(menu.At(950, 286), Over(kGreen, kSky), 4)) << "the Play button";
    // The main panel hides the splash's medium banner: its 525 x 437 pixels stay clear.
    EXPECT_FALSE(Near(menu.At(20, kHeight - 20), kBanner, 4)) << "no medium banner at the bottom left";
    EXPECT_FALSE(Near(menu.At(500, kHeight - 400), kBanner, 4)) << "no medium banner at the bottom left";
    EXPECT_TRUE(Near(menu.At(640, 20), kBanner, 4)) << "the adaptive banner at the top";

    const Picture garage = Shot("garage.png");
    EXPECT_GT(Count(garage, 340, 200, 940, 260, Light), 40) << "the car's name";
    EXPECT_TRUE(Near(garage.At(1140, 530), Over(kBlue, kSky), 4)) << "the next-car button";
}

// Free roam in the city on foot, then the pause panel over it.
TEST_F(WindowRun, TheCityInFreeRoamAndThePausePanel) {
    const std::string script =
        Script("city.jsonl",
               "{\"t\": 1.5, \"action\": \"press\", \"object\": \"AcceptButton\"}\n"
               "{\"t\": 15, \"action\": \"press\", \"object\": \"PlayButton\"}\n"
               "{\"t\": 16.5, \"action\": \"press\", \"object\": \"FreeRoamButton\"}\n"
               "{\"t\": 30, \"action\": \"press\", \"object\": \"FootPauseButton\"}\n");
    // No ad is filled, so no full-screen ad comes between.
    const auto run = Play({"--script", script, "--fill-rate", "0", "--seconds", "36", "--screenshot",
                           "29:" + File("city.png"), "--screenshot", "34.5:" + File("pause.png")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.find("is covered by"), std::string::npos) << run.out;

    const Picture city = Shot("city.png");
    EXPECT_TRUE(Near(city.At(1050, 644), Over(kBlue, kSky), 4)) << "the get-in button";
    const int world = Count(city, 560, 300, 1000, 600,
                            [](const std::uint8_t* p) { return !Near(p, Over(kSky, kSky), 10); });
    EXPECT_GT(world, 440 * 300 * 9 / 10) << "ground, streets and the character below the horizon";

    const Picture pause = Shot("pause.png");
    EXPECT_LT(pause.At(1200, 300)[0], 45);
    EXPECT_GT(pause.At(1200, 300)[2], 45);
    EXPECT_GT(Count(pause, 400, 150, 900, 600,
                    [](const std::uint8_t* p) {
                        return Near(p, {41, 173, 82}, 6);
                    }),
              2000)
        << "the resume button";
}

// The menu's loading display and the city's loading overlay at a pause: dark panels with their
// progress and labels in light text, not white pictures under white text.
TEST_F(WindowRun, TheLoadingDisplaysShowTheirTextOnTheirPanels) {
    const std::string script =
        Script("loading.jsonl",
               "{\"t\": 1.5, \"action\": \"press\", \"object\": \"AcceptButton\"}\n"
               "{\"t\": 15, \"action\": \"press\", \"object\": \"PlayButton\"}\n"
               "{\"t\": 16.5, \"action\": \"press\", \"object\": \"FreeRoamButton\"}\n"
               "{\"t\": 34, \"action\": \"press\", \"object\": \"FootPauseButton\"}\n");
    const auto run =
        Play({"--script", script, "--fill-rate", "0", "--seconds", "36", "--screenshot",
              "24.5:" + File("menu-loading.png"), "--screenshot", "35:" + File("pause-loading.png")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const char* name : {"menu-loading.png", "pause-loading.png"}) {
        SCOPED_TRACE(name);
        const Picture loading = Shot(name);
        EXPECT_LT(Count(loading, 0, 0, kWidth, kHeight, Light), kWidth * kHeight / 50) << "a white screen";
        EXPECT_FALSE(Light(loading.At(100, 100))) << "the panel";
        EXPECT_GT(Count(loading, 550, 310, 730, 370, Light), 100) << "the percentage";
    }
    // The car's label comes after a random wait; the countdown shows from the start.
    const Picture menu = Shot("menu-loading.png");
    EXPECT_GT(Count(menu, 340, 561, 940, 609, Light), 50) << "the countdown";
}

// The splash from 4 s of loading shows the medium banner at the bottom left, 300 x 250 units at
// the window's 1.75 pixels a unit. The window's game clock can fall behind the wall clock on a busy
// machine, so frames are taken across the splash: each frame that shows it shows it there.
TEST_F(WindowRun, TheMediumBannerShowsAtTheBottomLeft) {
    const char* const times[] = {"6", "7.5", "9", "10.5"};
    std::vector<std::string> args = {"--fill-rate", "1", "--seconds", "11", "--click", "1.5:810,440"};
    for (const char* t : times)
        args.insert(args.end(), {"--screenshot", std::string(t) + ":" + File(t + std::string(".png"))});
    const auto run = Play(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    constexpr int kRight = 525, kTop = kHeight - 437;
    const struct {
        int x, y;
        bool banner;
    } points[] = {
        {8, kTop + 8, true},
        {kRight - 8, kTop + 8, true},
        {8, kHeight - 8, true},
        {kRight - 8, kHeight - 8, true},
        {kRight + 8, kTop + 60, false},
        {8, kTop - 8, false},
    };
    int shown = 0;
    for (const char* t : times) {
        const Picture splash = Shot(t + std::string(".png"));
        if (!Near(splash.At(kRight / 2, kHeight - 8), kBanner, 4)) continue;
        ++shown;
        for (const auto& p : points)
            EXPECT_EQ(Near(splash.At(p.x, p.y), kBanner, 4), p.banner)
                << "at " << t << " s: " << p.x << "," << p.y;
    }
    EXPECT_GT(shown, 0) << "no frame of the splash shows the medium banner";
}

// Free Coins shows a rewarded video with its countdown; closed with its close control before the
// end it pays nothing, watched to the end it pays the menu's 100 coins: the network decides.
TEST_F(WindowRun, ARewardedVideoPaysOnlyWhenWatchedToItsEnd) {
    const std::vector<std::string> toTheVideo = {"--fill-rate", "1",           "--seconds", "24",
                                                 "--click",     "1.5:810,440", "--click",   "15.5:1090,486"};
    std::vector<std::string> closed = toTheVideo;
    closed.insert(closed.end(), {"--screenshot", "17:" + File("rewarded.png"), "--click", "17.5:1235,45"});
    const auto early = Play(closed);
    ASSERT_EQ(early.exitCode, 0) << early.err;
    EXPECT_NE(app_tests::LineStartingWith(early.out, "  ads shown: "), "");
    EXPECT_EQ(app_tests::LineStartingWith(early.out, "  coins: "), "  coins: 0 (+0 this run)");
    const Picture video = Shot("rewarded.png");
    EXPECT_GT(Count(video, 400, 320, 880, 380, Light), 100) << "the countdown";
    EXPECT_GT(Count(video, 1210, 20, 1260, 70, Light), 20) << "the close control";

    std::filesystem::remove_all(File("save"));
    const auto watched = Play(toTheVideo);
    ASSERT_EQ(watched.exitCode, 0) << watched.err;
    EXPECT_EQ(app_tests::LineStartingWith(watched.out, "  coins: "), "  coins: 100 (+100 this run)");
}

// Kilometres the run's summary says the player's car drove outside missions.
double DrivenThisRun(const std::string& out) {
    const std::string line = app_tests::LineStartingWith(out, "  distance: ");
    const auto plus = line.find("(+");
    return plus == std::string::npos ? -1 : std::stod(line.substr(plus + 2));
}

// Into the car in free roam; the touch controls' gas pad is held by a real mouse button (a press
// and, once the hold is over, a release through SDL's queue). Held for a few seconds and let go,
// the car drives off and then rolls on without the gas: it covers clearly less ground than with
// the gas held to the end.
TEST_F(WindowRun, TheTouchGasDrivesTheCarWhileHeld) {
    const std::string script = Script("car.jsonl",
                                      "{\"t\": 1.5, \"action\": \"press\", \"object\": \"AcceptButton\"}\n"
                                      "{\"t\": 15, \"action\": \"press\", \"object\": \"PlayButton\"}\n"
                                      "{\"t\": 16.5, \"action\": \"press\", \"object\": \"FreeRoamButton\"}\n"
                                      "{\"t\": 30, \"action\": \"press\", \"object\": \"EnterCarButton\"}\n");
    constexpr const char* kGasPad = "1180,490";
    auto drive = [&](const std::string& hold) {
        std::filesystem::remove_all(File("save"));
        return Play({"--script", script, "--fill-rate", "0", "--seconds", "40", "--record", File("gas.jsonl"),
                     "--click", std::string("31:") + kGasPad + "," + hold, "--screenshot",
                     "33:" + File("gas.png")});
    };
    const auto letGo = drive("3");
    ASSERT_EQ(letGo.exitCode, 0) << letGo.err;
    const Picture held = Shot("gas.png");
    EXPECT_TRUE(Near(held.At(1050, 644), Over(kBlue, kSky), 4)) << "the get-out button beside the pedals";
    EXPECT_GT(Count(held, 1120, 400, 1240, 580, Light), 150)
        << "the gas pad's outline and label under the click";
    const auto heldOn = drive("20");
    ASSERT_EQ(heldOn.exitCode, 0) << heldOn.err;

    const double rolled = DrivenThisRun(letGo.out), pressed = DrivenThisRun(heldOn.out);
    EXPECT_GT(rolled, 0.02) << "the car did not move: " << letGo.out;
    EXPECT_GT(pressed, rolled * 1.3) << "the gas stayed on after the button was let go";

    // The pads are recorded, and the recording replayed headless drives the car as far.
    std::filesystem::remove_all(File("save"));
    const auto replayed =
        app_tests::RunCitydrive({"--save", File("save"), "--script", File("gas.jsonl")}, {}, kRunLimit);
    ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
    EXPECT_NEAR(DrivenThisRun(replayed.out), pressed, pressed * 0.2) << replayed.out;
}

// The keyboard as a player uses it, through SDL's key events: Escape opens the pause panel, does
// nothing while the loading display that comes with it is up, and then closes the panel (its
// resume button, under which the pause button stays active); E does nothing under the panel and
// gets into the car once it is gone, W drives, Space holds the handbrake, Return gets out. Every
// key becomes an action of the recording, and none presses a covered control.
TEST_F(WindowRun, TheKeyboardPausesResumesAndDrives) {
    const std::string script =
        Script("keys.jsonl",
               "{\"t\": 1.5, \"action\": \"press\", \"object\": \"AcceptButton\"}\n"
               "{\"t\": 15, \"action\": \"press\", \"object\": \"PlayButton\"}\n"
               "{\"t\": 16.5, \"action\": \"press\", \"object\": \"FreeRoamButton\"}\n");
    // The pause's loading display is up for 3 s.
    const std::vector<std::string> keys = {"30:Escape", "31:E",   "31.5:Escape", "35.5:Escape",
                                           "37:E",      "38:W,5", "40:Space,1",  "44:Return"};
    std::vector<std::string> args = {"--script",  script, "--fill-rate", "0",
                                     "--seconds", "46",   "--record",    File("played.jsonl")};
    for (const std::string& key : keys) args.insert(args.end(), {"--key", key});
    const auto run = Play(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.find("PressButton: "), std::string::npos) << run.out;
    EXPECT_NE(app_tests::LineStartingWith(run.out, "  game time: ").find("(wall clock)"), std::string::npos)
        << run.out;

    std::vector<std::string> pressed;
    bool drove = false, handbrake = false;
    std::ifstream recorded(File("played.jsonl"));
    for (std::string line; std::getline(recorded, line);) {
        if (line.empty()) continue;
        const citydrive_app::ScriptAction action = citydrive_app::ParseScriptLine(line);
        if (action.kind == citydrive_app::ActionKind::Press && action.t > 20) pressed.push_back(action.name);
        if (action.kind == citydrive_app::ActionKind::Drive) {
            drove = drove || (action.drive.throttle == 1 && action.duration > 0);
            handbrake = handbrake || (action.drive.handbrake == 1 && action.drive.throttle == 1);
        }
    }
    EXPECT_EQ(pressed, (std::vector<std::string>{"FootPauseButton", "ResumeButton", "EnterCarButton",
                                                 "ExitCarButton"}));
    EXPECT_TRUE(drove) << "W held is the gas";
    EXPECT_TRUE(handbrake) << "Space held with W is the handbrake beside the gas";
    EXPECT_GT(DrivenThisRun(run.out), 0.01) << run.out;
}

// A mission kind chosen from the menu, played in the city once it has loaded.
std::string MissionScript(const std::string& kind, const std::string& tail = "") {
    return "{\"t\": 1.5, \"action\": \"press\", \"object\": \"AcceptButton\"}\n"
           "{\"t\": 16, \"action\": \"press\", \"object\": \"PlayButton\"}\n"
           "{\"t\": 17.5, \"action\": \"press\", \"object\": \"MissionsButton\"}\n"
           "{\"t\": 19, \"action\": \"press\", \"object\": \"" +
           kind + "Button\"}\n" + tail;
}

// The beam over the next checkpoint: the marker's line, light blue over the street ahead.
TEST_F(WindowRun, AMissionShowsTheMarkersBeam) {
    const auto run = Play({"--script", Script("mission.jsonl", MissionScript("MegaRamp")), "--fill-rate", "0",
                           "--seconds", "31", "--screenshot", "30:" + File("mission.png")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Picture mission = Shot("mission.png");
    const int beam = Count(mission, 0, 0, kWidth, kHeight / 2, [](const std::uint8_t* p) {
        return p[0] < 120 && p[1] > 150 && p[2] > 200 && p[1] - p[0] > 80;
    });
    EXPECT_GT(beam, 30);
    EXPECT_TRUE(Near(mission.At(1050, 644), Over(kBlue, kSky), 4)) << "the get-out button while driving";
}

// The race: the player's race car from its camera, behind the start.
TEST_F(WindowRun, ARaceShowsTheRaceCar) {
    const auto run = Play({"--script", Script("race.jsonl", MissionScript("Racing")), "--fill-rate", "0",
                           "--seconds", "36", "--screenshot", "35:" + File("race.png")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("Racing: 1 missions"), std::string::npos) << run.out;
    const Picture race = Shot("race.png");
    const int car = Count(race, 320, 200, 960, 720, [](const std::uint8_t* p) {
        return p[0] > 160 && p[1] > 60 && p[1] < 150 && p[2] < 60;
    });
    EXPECT_GT(car, 5000) << "the orange race car";
}

}  // namespace

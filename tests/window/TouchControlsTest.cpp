/*
 * Drives the touch pads of the shipped city with pointer calls and checks where the pads sit and
 * what driving input comes out. A test lays out the interface and passes it to Place, after which
 * the pads can be looked up by rectangle and pressed. Press, Move, Release and a fresh Place only
 * change what the pads hold; the game sees it once Replay has applied the resulting actions and a
 * frame has run. Input checks therefore keep that order: pointer call or Place, then Replay, then
 * Frame.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/ActionPlayer.h"
#include "app/GameComponents.h"
#include "app/Options.h"
#include "app/SessionScript.h"
#include "engine/scene/ContentLoader.h"
#include "engine/scene/Controls.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/InterfaceLayout.h"
#include "packages/vehicle/PlayerInput.h"
#include "tests/support/AdTestWorld.h"
#include "window/TouchControls.h"

namespace {

using citydrive_window::TouchControls;
using engine::ScreenRect;

constexpr TouchControls::Pad kPads[] = {TouchControls::Left, TouchControls::Right, TouchControls::Brake,
                                        TouchControls::Gas, TouchControls::Handbrake};
// Indexed by the Pad value itself, not by position in kPads, so the names must stay in the order
// of the enumerators' values.
constexpr const char* kPadNames[] = {"steer left", "steer right", "brake", "gas", "handbrake"};

// The comparisons are strict, so rectangles that only share an edge do not overlap: with a from 0
// to 10 and b starting at 10, b.x < a.x + a.width is 10 < 10, which is false.
bool Overlap(const ScreenRect& a, const ScreenRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The shipped city in free roam with the player in the car, its loading overlay gone.
class ShippedTouchControls : public ::testing::Test {
protected:
    void SetUp() override {
        citydrive_app::RegisterGameComponents();
        engine::ContentLoader(std::string(CITYDRIVE_SOURCE_DIR) + "/content").LoadManifest("manifest.json");
        world.engine().scenes().LoadScene(testing_support::AdTestWorld::kCityScene);
        world.RunFor(4);
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // the player in the car.
        ASSERT_TRUE(engine::PressButton("EnterCarButton"));
        world.Frames(2);
    }

    // What the pads did reaches the game only as a recording writes it and its replay applies it.
    void Replay() {
        // Each action goes through its text form and back, so a field lost in writing or parsing
        // shows up as wrong input in the tests.
        for (const citydrive_app::ScriptAction& action : touch.TakeActions())
            player.Apply(citydrive_app::ParseScriptLine(citydrive_app::FormatScriptLine(action)), 0);
    }

    // Must stay declared before player, which is built from this world's engine and is destroyed
    // before it.
    testing_support::AdTestWorld world;
    TouchControls touch{nullptr};
    citydrive_app::ActionPlayer player{world.engine(), citydrive_app::AppOptions{}.clock};
};

struct ScreenCase {
    int width, height;
};

// Landscape and upright, at the reference size and on a long phone screen.
constexpr ScreenCase kScreens[] = {{1280, 720}, {720, 1280}, {2400, 1080}, {1080, 2400}};

TEST_F(ShippedTouchControls, NoPadCoversAnotherControlOnAnyScreen) {
    for (const ScreenCase& screen : kScreens) {
        SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height));
        const auto layout = engine::LayOutInterface(screen.width, screen.height);
        ASSERT_TRUE(touch.Place(layout)) << "no touch controls in the car";
        const ScreenRect whole{0, 0, static_cast<float>(screen.width), static_cast<float>(screen.height)};
        // Collects the controls the pads were compared with, so that the check after the loop
        // fails if the layout lacked the ones that matter and the overlap test passed for want of
        // anything to hit.
        std::set<std::string> checked;
        for (TouchControls::Pad pad : kPads) {
            const char* name = kPadNames[pad];
            ASSERT_TRUE(touch.place(pad).has_value()) << name;
            const ScreenRect& r = *touch.place(pad);
            // The far corner is taken one pixel in, so a pad that ends exactly at the screen edge
            // passes: on a 1280 wide screen its corner is tested at 1279.
            EXPECT_TRUE(whole.Contains({r.x, r.y}) && whole.Contains({r.x + r.width - 1, r.y + r.height - 1}))
                << name << " runs off the screen";
            for (TouchControls::Pad other : kPads) {
                if (other != pad) {
                    EXPECT_FALSE(Overlap(r, *touch.place(other))) << name << " and " << kPadNames[other];
                }
            }
            for (const engine::LaidOutElement& e : layout) {
                if (!engine::IsControl(*e.object)) continue;
                checked.insert(e.object->name);
                EXPECT_FALSE(Overlap(r, e.rect)) << name << " covers " << e.object->name;
            }
        }
        for (const char* control : {"ExitCarButton", "PauseButton", "ResetCarButton"})
            EXPECT_TRUE(checked.contains(control)) << control << " was not on screen to check";
    }
}

TEST_F(ShippedTouchControls, APadShowsOnlyInTheCarAndNotUnderAPanel) {
    auto layout = engine::LayOutInterface(1280, 720);
    ASSERT_TRUE(touch.Place(layout));
    // Kept as a point because the pad has no place under the pause panel, where the same spot is
    // pressed again.
    const engine::Vector2 gas = touch.place(TouchControls::Gas)->center();
    ASSERT_TRUE(touch.Press(TouchControls::kMouse, gas));
    Replay();
    world.Frame();
    EXPECT_EQ(packages::vehicle::PlayerInput::Current().inputs.throttle, 1);

    // The pause panel covers the screen: the held gas lets go and a press there reaches no pad.
    ASSERT_TRUE(engine::PressButton("PauseButton"));
    world.Frame();
    layout = engine::LayOutInterface(1280, 720);
    // Place still returns true here although the gas pad is gone: the result speaks for the
    // controls as a whole, place() for one pad. No Release is called, so it is this Place that
    // lets go of the held gas, and the Replay below carries that to the game.
    ASSERT_TRUE(touch.Place(layout));
    EXPECT_FALSE(touch.place(TouchControls::Gas).has_value());
    Replay();
    world.Frame();
    EXPECT_EQ(packages::vehicle::PlayerInput::Current().inputs.throttle, 0);
    EXPECT_FALSE(touch.Press(TouchControls::kMouse, gas));

    world.RunFor(4);  // the loading overlay over the pause panel
    ASSERT_TRUE(engine::PressButton("ResumeButton"));
    world.Frames(2);
    ASSERT_TRUE(engine::PressButton("ExitCarButton"));
    world.Frames(2);
    EXPECT_FALSE(touch.Place(engine::LayOutInterface(1280, 720))) << "touch controls on foot";
}

// One finger holds the gas while another steers, slides over to the other side and lets go.
TEST_F(ShippedTouchControls, EachFingerHoldsItsOwnPad) {
    ASSERT_TRUE(touch.Place(engine::LayOutInterface(1280, 720)));
    // Bound once and read after each frame, which relies on Current() referring to the same object
    // throughout.
    const auto& input = packages::vehicle::PlayerInput::Current().inputs;
    auto at = [&](TouchControls::Pad pad) { return touch.place(pad)->center(); };
    constexpr TouchControls::Pointer kThumb = 7, kFinger = 8;
    ASSERT_TRUE(touch.Press(kThumb, at(TouchControls::Gas)));
    ASSERT_TRUE(touch.Press(kFinger, at(TouchControls::Left)));
    Replay();
    world.Frame();
    EXPECT_EQ(input.throttle, 1);
    EXPECT_EQ(input.steering, -1);

    // The finger moves without a Release in between, so one Move has to end the left pad and start
    // the right one, taking steering from -1 to 1.
    touch.Move(kFinger, at(TouchControls::Right));
    Replay();
    world.Frame();
    EXPECT_EQ(input.steering, 1) << "the sliding finger kept the pad it left";
    EXPECT_EQ(input.throttle, 1);

    touch.Release(kThumb);
    Replay();
    world.Frame();
    EXPECT_EQ(input.throttle, 0);
    EXPECT_EQ(input.steering, 1) << "letting go of the gas let go of the steering too";

    // The middle of the 1280 by 720 screen, where no pad lies. The finger is still down, so
    // steering must drop to 0 from the Move alone.
    touch.Move(kFinger, {640, 360});
    Replay();
    world.Frame();
    EXPECT_EQ(input.steering, 0) << "a finger slid off every pad still steers";
    EXPECT_FALSE(touch.Press(kThumb, {640, 360})) << "a press away from the pads";
}

}  // namespace

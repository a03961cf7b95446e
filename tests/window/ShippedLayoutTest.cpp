#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InterfaceLayout.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/gameplay/GameManager.h"
#include "packages/ads/BannerView.h"
#include "packages/ads/MobileAds.h"
#include "tests/app/ShippedPlay.h"
#include "window/CanvasPainter.h"
#include "window/TouchControls.h"

namespace {

using citydrive_window::TouchControls;
using engine::LaidOutElement;
using engine::ScreenRect;

struct ScreenSize {
    int width, height;
};

// Landscape and upright, at the reference size and on a long phone screen.
constexpr ScreenSize kSizes[] = {{1280, 720}, {720, 1280}, {2400, 1080}, {1080, 2400}};

constexpr const char* kPadNames[] = {"steer left pad", "steer right pad", "brake pad", "gas pad",
                                     "handbrake pad"};

// Rectangles that share less than this, in screen pixels, only touch: rounding, not an overlap.
constexpr float kTouch = 0.5f;

bool Overlap(const ScreenRect& a, const ScreenRect& b) {
    return a.x + kTouch < b.x + b.width && b.x + kTouch < a.x + a.width && a.y + kTouch < b.y + b.height &&
           b.y + kTouch < a.y + a.height;
}

bool Holds(const ScreenRect& outer, const ScreenRect& inner) {
    return inner.x + kTouch >= outer.x && inner.y + kTouch >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width + kTouch &&
           inner.y + inner.height <= outer.y + outer.height + kTouch;
}

// What a player sees of an element that is no control: a picture or a label.
bool IsSeen(const LaidOutElement& e) {
    if (e.alpha <= 0) return false;
    if (const auto* image = e.object->GetComponent<engine::Image>(); image && image->enabled())
        return image->color.a > 0;
    const auto* text = e.object->GetComponent<engine::Text>();
    return text && text->enabled() && !text->text.empty();
}

// Whether something drawn after layout[i] that catches clicks (a panel) hides all of it.
bool Hidden(const std::vector<LaidOutElement>& layout, std::size_t i) {
    for (std::size_t j = i + 1; j < layout.size(); ++j)
        if (!engine::IsWithin(*layout[j].object, *layout[i].object) && engine::CatchesClicks(layout[j]) &&
            Holds(layout[j].rect, layout[i].rect))
            return true;
    return false;
}

// One thing a click can reach: a control of the interface or a touch pad.
struct Reachable {
    std::string name;
    ScreenRect rect;
    const engine::GameObject* object = nullptr;  // null for a touch pad
};

// The controls a click can reach on a screen of that size: active, enabled, taking clicks, and not
// under a panel drawn over them that catches clicks; and the touch pads the car shows.
std::vector<Reachable> ReachableControls(const std::vector<LaidOutElement>& layout) {
    std::vector<Reachable> out;
    for (std::size_t i = 0; i < layout.size(); ++i) {
        const LaidOutElement& control = layout[i];
        if (control.blocksClicks && engine::IsControl(*control.object) && !Hidden(layout, i))
            out.push_back({control.object->name, control.rect, control.object});
    }
    TouchControls touch{nullptr};
    if (touch.Place(layout))
        for (int pad = 0; pad < TouchControls::kPads; ++pad)
            if (const auto& place = touch.place(static_cast<TouchControls::Pad>(pad)))
                out.push_back({kPadNames[pad], *place});
    return out;
}

std::string Describe(const ScreenRect& r) {
    return "(" + std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y)) + " " +
           std::to_string(static_cast<int>(r.width)) + "x" + std::to_string(static_cast<int>(r.height)) + ")";
}

// Every control a click can reach lies on the screen and overlaps no other control, and is drawn
// over no label or picture of another part of the screen.
void ExpectControlsApart(const std::vector<LaidOutElement>& layout, const std::vector<Reachable>& controls,
                         const ScreenRect& whole) {
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const Reachable& a = controls[i];
        EXPECT_TRUE(Holds(whole, a.rect)) << a.name << " runs off the screen " << Describe(a.rect);
        for (std::size_t j = i + 1; j < controls.size(); ++j)
            EXPECT_FALSE(Overlap(a.rect, controls[j].rect))
                << a.name << " " << Describe(a.rect) << " overlaps " << controls[j].name << " "
                << Describe(controls[j].rect);
        if (!a.object) continue;
        for (std::size_t k = 0; k < layout.size(); ++k) {
            const LaidOutElement& e = layout[k];
            // Its own parts, the panels it sits on and what a panel hides are no fault.
            if (engine::IsControl(*e.object) || engine::IsWithin(*e.object, *a.object) ||
                engine::IsWithin(*a.object, *e.object) || !IsSeen(e) || Holds(e.rect, a.rect) ||
                Hidden(layout, k))
                continue;
            EXPECT_FALSE(Overlap(a.rect, e.rect)) << a.name << " " << Describe(a.rect) << " is drawn over "
                                                  << e.object->name << " " << Describe(e.rect);
        }
    }
}

// No picture is drawn as a bare white square: the window paints a plain image in its tint.
void ExpectNoBareSquares(const std::vector<LaidOutElement>& layout) {
    for (std::size_t k = 0; k < layout.size(); ++k) {
        const LaidOutElement& e = layout[k];
        const auto* image = e.object->GetComponent<engine::Image>();
        if (!image || !IsSeen(e) || Hidden(layout, k) || engine::IsControl(*e.object)) continue;
        EXPECT_FALSE(image->type == engine::ImageType::Simple && image->color == engine::Color::white())
            << e.object->name << " draws as a plain white square";
    }
}

// A banner is the ad SDK's own view over the game: a control under it cannot be pressed, and a
// label under it cannot be read.
void ExpectClearOfBanners(const std::vector<LaidOutElement>& layout, const std::vector<Reachable>& controls,
                          const ScreenSize& screen) {
    const auto* sdk = engine::Engine::Current().FindSystem<packages::ads::MobileAds>();
    if (!sdk) return;
    // The window keeps a banner's size in units with the screen's short side, as on a phone.
    const float density = 2.625f * static_cast<float>(std::min(screen.width, screen.height)) / 1080;
    for (const auto& banner : sdk->BannersOnScreen()) {
        const ScreenRect place = banner->PlaceOn(screen.width, screen.height, density);
        for (const Reachable& c : controls)
            EXPECT_FALSE(Overlap(c.rect, place))
                << c.name << " " << Describe(c.rect) << " lies under the banner " << Describe(place);
        for (std::size_t k = 0; k < layout.size(); ++k) {
            const auto* text = layout[k].object->GetComponent<engine::Text>();
            if (!text || !IsSeen(layout[k]) || Hidden(layout, k)) continue;
            EXPECT_FALSE(Overlap(layout[k].rect, place))
                << "the label " << layout[k].object->name << " " << Describe(layout[k].rect)
                << " lies under the banner " << Describe(place);
        }
    }
}

// What the player looks at while playing: the middle of the screen, where no control may sit.
enum class View { Panels, Play };

// The shipped scenes played through their controls; each screen a player reaches is checked as it
// lands on a landscape and an upright screen.
class ShippedLayout : public app_tests::ShippedPlay {
protected:
    // `mustShow` names controls the screen must offer, so a screen that failed to come up does not
    // pass for want of controls.
    void ExpectClear(const std::string& screen, std::initializer_list<const char*> mustShow,
                     View view = View::Panels) {
        for (const ScreenSize& size : kSizes) {
            SCOPED_TRACE(screen + " at " + std::to_string(size.width) + "x" + std::to_string(size.height));
            const std::vector<LaidOutElement> layout = engine::LayOutInterface(size.width, size.height);
            const std::vector<Reachable> controls = ReachableControls(layout);
            for (const char* name : mustShow) {
                EXPECT_TRUE(std::any_of(controls.begin(), controls.end(),
                                        [&](const Reachable& c) { return c.name == name; }))
                    << name << " cannot be reached";
            }
            const ScreenRect whole{0, 0, static_cast<float>(size.width), static_cast<float>(size.height)};
            ExpectControlsApart(layout, controls, whole);
            ExpectNoBareSquares(layout);
            ExpectClearOfBanners(layout, controls, size);
            if (view == View::Play) {
                for (const Reachable& c : controls)
                    EXPECT_FALSE(c.rect.Contains(whole.center()))
                        << c.name << " sits in the middle of the view";
            }
        }
    }

    void Pause(const char* button, const std::string& screen) {
        Press(button);
        world_.Frames(5);
        ExpectClear(screen + " under its loading overlay", {});
        world_.RunFor(4);  // the loading overlay goes
        ExpectClear(screen, {"ResumeButton", "PauseHomeButton"});
        Press("ResumeButton");
        world_.Frames(2);
    }
};

TEST_F(ShippedLayout, TheSplashAndTheMenusPanels) {
    world_.engine().scenes().LoadScene(0);
    world_.Frames(3);
    ExpectClear("the consent splash", {"AcceptButton", "PrivacyPolicyButton"});
    Press("AcceptButton");
    ASSERT_TRUE(RunUntilScene(1, 14));
    ASSERT_TRUE(RunUntil([&] { return !world_.network().IsShowingFullScreenAd(); }, 6));
    world_.Frames(2);
    ExpectClear("the main menu",
                {"PlayButton", "GarageButton", "FreeCoinsButton", "RateButton", "QuitButton"});

    Press("PlayButton");
    ExpectClear("the mode panel", {"MissionsButton", "FreeRoamButton", "ModeBackButton"});
    Press("MissionsButton");
    ExpectClear("the levels panel", {"MegaRampButton", "PoliceChaseButton", "RacingButton",
                                     "CheckPointHuntButton", "LevelsBackButton"});
    Press("LevelsBackButton");

    Press("GarageButton");
    ExpectClear("the garage", {"NextCarButton", "PreviousCarButton", "DriveButton", "GarageBackButton"});
    Press("NextCarButton");
    ExpectClear("the garage at a locked car", {"NextCarButton", "PreviousCarButton", "UnlockCarButton"});
    Press("PreviousCarButton");
    Press("GarageBackButton");
    ASSERT_TRUE(Shown("MainPanel"));

    Press("QuitButton");
    ExpectClear("the exit panel", {"ExitYesButton", "ExitNoButton"});
    Press("ExitNoButton");

    Press("PlayButton");
    Press("FreeRoamButton");
    world_.Frames(5);
    ExpectClear("the loading screen", {});
}

TEST_F(ShippedLayout, TheCityOnFootInTheCarAndInAMission) {
    LaunchToMenu();
    EnterCityFreeRoam();
    ExpectClear("the city on foot", {"EnterCarButton", "FootPauseButton"}, View::Play);
    Pause("FootPauseButton", "the pause panel on foot");

    Press("EnterCarButton");
    world_.Frames(2);
    ExpectClear("the city in the car",
                {"ExitCarButton", "PauseButton", "ResetCarButton", "gas pad", "steer left pad"}, View::Play);
    Pause("PauseButton", "the pause panel in the car");

    ArriveAt("MegaRampStartPoint");
    ExpectClear("the mission panel", {"StartMissionButton"});
    Press("StartMissionButton");
    world_.RunFor(4);  // the level's loading overlay
    ASSERT_TRUE(Game().isMissionRunning);
    ExpectClear("a mission", {"PauseButton", "ResetCarButton", "gas pad"}, View::Play);
    Pause("PauseButton", "the pause panel in a mission");

    FinishLevel();
    ASSERT_TRUE(Shown("LevelCompletePanel"));
    world_.RunFor(4);  // the completion's interstitial comes first
    Watched();
    ExpectClear("the level complete panel", {"NextMissionButton", "DoubleCoinsButton", "HomeButton"});
}

TEST_F(ShippedLayout, TheLevelFailedPanel) {
    LaunchToMenu();
    EnterCityFreeRoam();
    StartAt("PoliceChaseStartPoint");
    world_.RunFor(1);
    const engine::Vector3 at =
        engine::GameObject::FindGameObjectsWithTag("LevelFailed").front()->transform().position();
    Place(CarBody(), {at.x, 1, at.z});
    world_.Frames(5);
    ASSERT_TRUE(Shown("LevelFailedPanel"));
    world_.RunFor(4);
    Watched();
    ExpectClear("the level failed panel", {"RestartButton", "FailedHomeButton"});
}

TEST_F(ShippedLayout, ARaceAndItsResults) {
    LaunchToMenu();
    EnterCityWithMission("RacingButton");
    world_.RunFor(5.5);  // its countdown, up to the tip
    ExpectClear("a race", {"PauseButton", "ResetCarButton", "gas pad"}, View::Play);
    Pause("PauseButton", "the pause panel in a race");
    DriveRace();
    world_.RunFor(1);
    Watched();
    ExpectClear("the race results", {"RaceExitButton", "RaceRestartButton"});
}

TEST_F(ShippedLayout, TheMissionOffer) {
    LaunchToMenu();
    EnterCityFreeRoam();
    ASSERT_TRUE(RunUntil([&] { return Shown("AutoMissionPanel"); }, 82));
    ExpectClear("the mission offer", {"AcceptOfferButton", "DeclineOfferButton"});
}

// A button shows its own label's text; the reward ladder's steps their day and reward.
TEST_F(ShippedLayout, ButtonsShowWhatTheirLabelsSay) {
    const auto expectCaptions = [](std::initializer_list<std::pair<const char*, const char*>> cases) {
        for (auto [button, caption] : cases)
            EXPECT_EQ(citydrive_window::CanvasPainter::CaptionOf(Named(button)), caption) << button;
    };
    LaunchToMenu();
    expectCaptions({{"PlayButton", "Play"},
                    {"FreeCoinsButton", "Free Coins"},
                    {"LadderStep0", "Day 1\n50"},
                    {"LadderStep3", "Day 4\n200"},
                    {"LadderStep6", "Day 7\n500"}});
    Press("GarageButton");
    expectCaptions({{"GarageBackButton", "Back"}, {"NextCarButton", "Next"}});
    Press("GarageBackButton");
    EnterCityFreeRoam();
    expectCaptions({{"FootPauseButton", "Pause"}, {"EnterCarButton", "Get In"}});
    Press("FootPauseButton");
    world_.RunFor(4);  // the loading overlay goes
    expectCaptions(
        {{"ResumeButton", "Resume"}, {"PauseHomeButton", "Home"}, {"PauseRestartButton", "Restart"}});
}

}  // namespace

/*
 * Checks where interface elements land on the screen and which control a press or click reaches.
 * The layout tests build a small canvas, lay it out for a given screen size and compare
 * rectangles. The CoveredControls tests share a button in the middle of the screen and put a
 * panel, an overlay or a banner over it, then compare the press result, the press count and the
 * logged error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Controls.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InterfaceLayout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenCovers.h"
#include "tests/support/TestWorld.h"

namespace {

using engine::GameObject;
using engine::Vector2;

// Positions and anchors count upwards from the parent's bottom left, while the resulting
// ScreenRect counts down from the top of the screen.
GameObject& Placed(std::string name, GameObject& parent, Vector2 position, Vector2 size, Vector2 anchorMin,
                   Vector2 anchorMax, Vector2 pivot) {
    GameObject& o = GameObject::Create(std::move(name), &parent);
    auto& r = o.AddComponent<engine::RectTransform>();
    r.anchoredPosition = position;
    r.sizeDelta = size;
    r.anchorMin = anchorMin;
    r.anchorMax = anchorMax;
    r.pivot = pivot;
    return o;
}

// Returns a reference into layout, so layout must outlive it. A missing object is recorded as a
// failure and the first element is returned in its place, so layout needs at least one element.
const engine::LaidOutElement& Find(const std::vector<engine::LaidOutElement>& layout, const GameObject& o) {
    for (const auto& e : layout)
        if (e.object == &o) return e;
    ADD_FAILURE() << o.name << " is not laid out";
    return layout.front();
}

// A layer made for 1280x720 on a 1920x1080 screen: every layer pixel is 1.5 screen pixels.
TEST(InterfaceLayout, PlacesRectanglesByAnchorsPivotAndScaledSize) {
    testing_support::TestWorld world;
    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<engine::Canvas>();
    struct Case {
        const char* name;
        Vector2 position, size, anchorMin, anchorMax, pivot;
        engine::ScreenRect expected;
    };
    // For TopRight the right edge is 1920 - 30 * 1.5 = 1875, and 300 * 1.5 = 450 of width puts x
    // at 1425. For StretchedBar sizeDelta adds to the anchored span: (1280 - 40) * 1.5 = 1860.
    const Case cases[] = {
        {"Centre", {0, 0}, {200, 100}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {810, 465, 300, 150}},
        {"TopRight", {-30, -20}, {300, 60}, {1, 1}, {1, 1}, {1, 1}, {1425, 30, 450, 90}},
        {"BottomLeft", {10, 10}, {100, 50}, {0, 0}, {0, 0}, {0, 0}, {15, 990, 150, 75}},
        {"StretchedBar", {0, 0}, {-40, 8}, {0, 0}, {1, 0}, {0.5f, 0}, {30, 1068, 1860, 12}},
    };
    for (const Case& c : cases) Placed(c.name, canvas, c.position, c.size, c.anchorMin, c.anchorMax, c.pivot);
    // Laid out after every object is in place, as the result is a snapshot.
    const auto layout = engine::LayOutInterface(1920, 1080);
    for (const Case& c : cases) {
        const engine::ScreenRect r = Find(layout, *GameObject::Find(c.name)).rect;
        EXPECT_FLOAT_EQ(r.x, c.expected.x) << c.name;
        EXPECT_FLOAT_EQ(r.y, c.expected.y) << c.name;
        EXPECT_FLOAT_EQ(r.width, c.expected.width) << c.name;
        EXPECT_FLOAT_EQ(r.height, c.expected.height) << c.name;
    }
}

// Panel has no RectTransform and takes the full 1280x720. The buttons have none either, but are
// controls, so they are stacked.
TEST(InterfaceLayout, ControlsWithoutARectangleStackInACentredColumnAndOthersFillTheirParent) {
    testing_support::TestWorld world;
    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<engine::Canvas>();
    GameObject& panel = GameObject::Create("Panel", &canvas);
    GameObject::Create("First", &panel).AddComponent<engine::Button>();
    GameObject::Create("Second", &panel).AddComponent<engine::Button>();
    const auto layout = engine::LayOutInterface(1280, 720);
    const engine::ScreenRect p = Find(layout, panel).rect;
    EXPECT_EQ(p.width, 1280);
    EXPECT_EQ(p.height, 720);
    const engine::ScreenRect first = Find(layout, *GameObject::Find("First")).rect;
    const engine::ScreenRect second = Find(layout, *GameObject::Find("Second")).rect;
    EXPECT_FLOAT_EQ(first.center().x, 640);
    EXPECT_LT(first.y + first.height, second.y);
    // The middle between the top of the first button and the bottom of the second is half of 720,
    // so the column is centred as a whole.
    EXPECT_FLOAT_EQ((first.y + second.y + second.height) / 2, 360);
}

// A menu with a mission button and the loading display that comes over it.
class CoveredControls : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject& canvas = GameObject::Create("Canvas");
        canvas.AddComponent<engine::Canvas>();
        GameObject& button =
            Placed("MissionButton", canvas, {0, 0}, {300, 80}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f});
        // Counts the clicks that really arrive, independently of what PressButton returns.
        button.AddComponent<engine::Button>().onClick.AddListener([this] { ++presses; });
        loading = &GameObject::Create("LoadingPanel", &canvas);
        loadingImage = &loading->AddComponent<engine::Image>();
        // Both this flag and an active panel are needed to cover the button, so the panel starts
        // out inactive and the button is free.
        loadingImage->raycastTarget = true;
        loading->SetActive(false);
    }

    testing_support::TestWorld world;
    GameObject* loading = nullptr;
    engine::Image* loadingImage = nullptr;
    int presses = 0;
};

TEST_F(CoveredControls, APressUnderAPanelThatCatchesClicksDoesNothingAndSaysSo) {
    EXPECT_TRUE(engine::PressButton("MissionButton"));
    loading->SetActive(true);
    // Created after the successful press, so it holds just the error of the refused one.
    engine::LogCapture log;
    EXPECT_FALSE(engine::PressButton("MissionButton"));
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(log.errors(),
              std::vector<std::string>{"PressButton: \"MissionButton\" is covered by \"LoadingPanel\""});
    loading->SetActive(false);
    EXPECT_TRUE(engine::PressButton("MissionButton"));
    EXPECT_EQ(presses, 2);
}

// The image's own flag and the group's flag must both be true for the panel to cover; turning off
// either lets the press through.
TEST_F(CoveredControls, OnlyAnImageThatCatchesClicksCovers) {
    loading->SetActive(true);
    const struct {
        const char* what;
        bool raycastTarget;
        bool groupBlocks;
        bool pressed;
    } cases[] = {
        {"catching image", true, true, false},
        {"image that lets clicks through", false, true, true},
        {"group that lets clicks through", true, false, true},
    };
    auto& group = loading->AddComponent<engine::CanvasGroup>();
    for (const auto& c : cases) {
        loadingImage->raycastTarget = c.raycastTarget;
        group.blocksRaycasts = c.groupBlocks;
        // A fresh capture in each round keeps the errors of one case out of the count of the next.
        engine::LogCapture log;
        EXPECT_EQ(engine::PressButton("MissionButton"), c.pressed) << c.what;
        EXPECT_EQ(log.errors().size(), c.pressed ? 0u : 1u) << c.what;
    }
}

TEST_F(CoveredControls, AClickReachesTheControlUnlessSomethingCatchesItFirst) {
    // On a 1280x720 screen the 300x80 button spans x 490 to 790 and y 320 to 400, so this point is
    // inside it and (100, 100) is not.
    const Vector2 onButton{640, 360};
    const Vector2 beside{100, 100};
    auto layout = engine::LayOutInterface(1280, 720);
    EXPECT_EQ(engine::ControlAt(layout, onButton), GameObject::Find("MissionButton"));
    EXPECT_EQ(engine::ControlAt(layout, beside), nullptr);
    loading->SetActive(true);
    // The earlier layout still describes the scene without the panel, so it has to be made again.
    layout = engine::LayOutInterface(1280, 720);
    EXPECT_EQ(engine::ControlAt(layout, onButton), nullptr);
}

TEST_F(CoveredControls, AFullScreenOverlayCoversEveryControl) {
    bool adShowing = true;
    // The cover is a question asked at each press. It captures adShowing by reference, so clearing
    // the variable lifts the cover without removing it.
    engine::ScreenCovers::Current().Add("full-screen ad", [&] { return adShowing; });
    engine::LogCapture log;
    EXPECT_FALSE(engine::PressButton("MissionButton"));
    EXPECT_EQ(log.errors(),
              std::vector<std::string>{"PressButton: \"MissionButton\" is covered by \"full-screen ad\""});
    adShowing = false;
    EXPECT_TRUE(engine::PressButton("MissionButton"));
    EXPECT_EQ(presses, 1);
}

// A banner covers only where it shows: a press or a click there stops at it, beside it goes through.
TEST_F(CoveredControls, ABannerCoversTheControlsUnderIt) {
    const engine::Screen& screen = engine::Platform::Current().screen;
    const Vector2 centre{screen.width * 0.5f, screen.height * 0.5f};
    engine::ScreenRect shown;
    // Reads shown by reference, so each case moves the banner by assigning a new rectangle while
    // the cover is added just once.
    engine::ScreenCovers::Current().AddArea("banner",
                                            [&](Vector2 point, int, int) { return shown.Contains(point); });
    const struct {
        const char* what;
        engine::ScreenRect banner;
        bool pressed;
    } cases[] = {
        {"over the button", {centre.x - 150, centre.y - 50, 300, 100}, false},
        {"beside it", {0, 0, 300, 100}, true},
    };
    // ControlAt and PressButton are both asked, because a click and a press by name must agree
    // about the banner.
    for (const auto& c : cases) {
        shown = c.banner;
        const auto layout = engine::LayOutInterface(screen.width, screen.height);
        EXPECT_EQ(engine::ControlAt(layout, centre) != nullptr, c.pressed) << c.what;
        engine::LogCapture log;
        EXPECT_EQ(engine::PressButton("MissionButton"), c.pressed) << c.what;
        const std::vector<std::string> covered{"PressButton: \"MissionButton\" is covered by \"banner\""};
        EXPECT_EQ(log.errors(), c.pressed ? std::vector<std::string>{} : covered) << c.what;
    }
    // Just the "beside it" case gets through; ControlAt looks up a control without pressing it.
    EXPECT_EQ(presses, 1);
}

}  // namespace

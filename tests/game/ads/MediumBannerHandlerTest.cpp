/*
 * Checks how a menu panel's handler switches the four banners when the panel opens and closes. The
 * fixture starts an ad manager in the splash scene and waits for its banners, then LoadMenu places
 * a closed panel with the chosen flags and PlaceAll puts the banners in a known state. The table
 * of cases then opens and closes the panel and compares the visibility and position of each
 * banner. Separate tests cover being offline and a manager that arrives too late. The order
 * matters: the banners have to be loaded before PlaceAll, and placed before the panel opens.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "game/ads/AdmobAdsManager.h"
#include "game/ads/MediumBannerHandler.h"
#include "tests/support/AdTestWorld.h"

using engine::GameObject;
using game::AdmobAdsManager;
using game::BannerPosition;
using game::MediumBannerHandler;
using testing_support::AdTestWorld;

namespace {

// Where one banner is and whether it shows.
struct Slot {
    bool visible;
    BannerPosition position;
    // Compares both members, so a banner that is rightly hidden but was moved on the way still
    // counts as different.
    bool operator==(const Slot&) const = default;
};

// Lets the test library print a Slot in its failure messages. The position appears as its number.
std::ostream& operator<<(std::ostream& out, const Slot& s) {
    return out << (s.visible ? "shown" : "hidden") << " at " << static_cast<int>(s.position);
}

// Used by the test outside the fixture. Inside fixture tests the static member of the same name
// hides it.
Slot Of(const std::shared_ptr<packages::ads::BannerView>& b) {
    return {b->isVisible(), b->position()};
}

// The handler is expected to use only Top and BottomLeft, so a banner still at TopRight has not
// been moved.
constexpr BannerPosition kElsewhere = BannerPosition::TopRight;  // where every banner waits
constexpr Slot kUntouchedShown{true, kElsewhere};
constexpr Slot kUntouchedHidden{false, kElsewhere};

// A copy of the handler's switches with the values a case starts from. The two position flags
// start on, so setting small or medium alone already asks for a banner to be shown.
struct Flags {
    bool small = false, adaptive = false, medium = false;
    bool smallTop = true, mediumBottom = true;
    bool hideMediumOnEnable = false, hideMediumOnDisable = false;
};

// Rows are filled by position, so the order of these members has to match the table below.
struct BannerCase {
    const char* name;
    Flags flags;
    bool startShown;                        // every banner shown (at kElsewhere) before the panel opens
    Slot adaptive, small1, small2, medium;  // after the panel opens
    Slot mediumAfterClose;
};

// The ad manager, started and with all four banners loaded, and a menu whose panel carries the
// handler (inactive until a test opens it).
struct MediumBannerHandlerTest : ::testing::Test {
    AdTestWorld world;
    AdmobAdsManager* ads = nullptr;
    GameObject* panel = nullptr;
    MediumBannerHandler* handler = nullptr;

    void SetUp() override {
        ads = world.LoadSceneWithAdManager(AdTestWorld::kSplashScene, [](AdmobAdsManager& m) {
            // Both small banners are enabled so that each of the four units has a live banner to
            // look up.
            m.Enable_SmallBanner1 = true;
            m.Enable_SmallBanner2 = true;
        });
        ASSERT_NE(ads, nullptr);
        // The tests dereference the looked-up banners without a check. A fatal failure here keeps
        // the test body from running when one did not load.
        ASSERT_TRUE(world.RunUntilAdsLoaded());
    }

    void LoadMenu(const Flags& f) {
        world.LoadScene(AdTestWorld::kMenuScene, [&](engine::Scene&) {
            panel = &GameObject::Create("ShopPanel");
            // Closed before the handler is added, so its enabling waits until the flags below are
            // set and the test opens the panel.
            panel->SetActive(false);
            handler = &panel->AddComponent<MediumBannerHandler>();
            handler->Small_Banner = f.small;
            handler->Adaptive_Banner = f.adaptive;
            handler->Medium_Banner = f.medium;
            handler->SmallPos_Top = f.smallTop;
            handler->MedPos_Bottom = f.mediumBottom;
            handler->Hide_Mediumbanner_OnEnable = f.hideMediumOnEnable;
            handler->Hide_Mediumbanner_OnDisable = f.hideMediumOnDisable;
        });
    }

    // Showing or hiding everything at a position the handler does not use makes its own changes
    // stand out. Call it after LoadMenu and before the panel is opened.
    void PlaceAll(bool shown) {
        for (const auto& banner :
             {world.LiveBanner(ads->MainBannerId), world.LiveBanner(ads->MainBannerId2),
              world.LiveBanner(ads->MainBannerId3), world.LiveBanner(ads->MainMediumBannerId)}) {
            banner->SetPosition(kElsewhere);
            if (shown)
                banner->Show();
            else
                banner->Hide();
        }
    }

    static Slot Of(const std::shared_ptr<packages::ads::BannerView>& b) {
        return {b->isVisible(), b->position()};
    }
};

struct MediumBannerHandlerCaseTest : MediumBannerHandlerTest, ::testing::WithParamInterface<BannerCase> {};

}  // namespace

// The banners are compared right after SetActive, with no frame in between, so the handler has to
// act during the switch itself. After closing only the medium banner is checked, since the closing
// flag concerns that one alone.
TEST_P(MediumBannerHandlerCaseTest, OpeningAndClosingThePanelSwitchesTheBannersItsFlagsName) {
    const BannerCase& c = GetParam();
    LoadMenu(c.flags);
    PlaceAll(c.startShown);
    panel->SetActive(true);
    EXPECT_EQ(Of(world.LiveBanner(ads->MainBannerId)), c.adaptive) << "adaptive";
    EXPECT_EQ(Of(world.LiveBanner(ads->MainBannerId2)), c.small1) << "small 1";
    EXPECT_EQ(Of(world.LiveBanner(ads->MainBannerId3)), c.small2) << "small 2";
    EXPECT_EQ(Of(world.LiveBanner(ads->MainMediumBannerId)), c.medium) << "medium";
    panel->SetActive(false);
    EXPECT_EQ(Of(world.LiveBanner(ads->MainMediumBannerId)), c.mediumAfterClose) << "medium after closing";
}

namespace {

// This and the following helpers start from the default flags and change only what their case is
// about, so both position flags stay on unless a helper clears them.
Flags Small() {
    Flags f;
    f.small = true;
    return f;
}
// With the top position off no small banner is shown, yet the adaptive one is still hidden. The
// table runs this from both starting states to see each effect.
Flags SmallNotTop() {
    Flags f = Small();
    f.smallTop = false;
    return f;
}
Flags Adaptive() {
    Flags f;
    f.adaptive = true;
    return f;
}
Flags Medium() {
    Flags f;
    f.medium = true;
    return f;
}
Flags MediumNotBottom() {
    Flags f = Medium();
    f.mediumBottom = false;
    return f;
}
// Asks for the medium banner to be shown and hidden on the same opening, which pins the order of
// the two steps.
Flags MediumHiddenOnEnable() {
    Flags f = Medium();
    f.hideMediumOnEnable = true;
    return f;
}
Flags HideMediumOnEnable() {
    Flags f;
    f.hideMediumOnEnable = true;
    return f;
}
Flags MediumHiddenOnDisable() {
    Flags f = Medium();
    f.hideMediumOnDisable = true;
    return f;
}
// Clears the position flag without asking for a medium banner, so nothing may happen.
Flags MediumBottomOff() {
    Flags f;
    f.mediumBottom = false;
    return f;
}

constexpr Slot kTop{true, BannerPosition::Top};
constexpr Slot kBottomLeft{true, BannerPosition::BottomLeft};
// Hiding leaves the position alone, so a banner that was shown first and then hidden keeps
// BottomLeft.
constexpr Slot kHiddenBottomLeft{false, BannerPosition::BottomLeft};

}  // namespace

// The starting state is chosen so that the effect can be seen: shown where hiding matters, hidden
// where showing matters. In SmallAtTop the banners start shown at TopRight, then small 1 moves to
// Top, the adaptive one is hidden where it stood and the other two do not change. In
// MediumShownThenHiddenAtOnce the medium banner ends hidden at BottomLeft, and hiding it before
// showing it would leave it visible.
INSTANTIATE_TEST_SUITE_P(
    Flags, MediumBannerHandlerCaseTest,
    ::testing::Values(BannerCase{"Nothing", Flags{}, true, kUntouchedShown, kUntouchedShown, kUntouchedShown,
                                 kUntouchedShown, kUntouchedShown},
                      BannerCase{"SmallAtTop", Small(), true, kUntouchedHidden, kTop, kUntouchedShown,
                                 kUntouchedShown, kUntouchedShown},
                      BannerCase{"SmallNotTopStillHidesAdaptive", SmallNotTop(), true, kUntouchedHidden,
                                 kUntouchedShown, kUntouchedShown, kUntouchedShown, kUntouchedShown},
                      BannerCase{"SmallNotTopShowsNoSmall", SmallNotTop(), false, kUntouchedHidden,
                                 kUntouchedHidden, kUntouchedHidden, kUntouchedHidden, kUntouchedHidden},
                      BannerCase{"AdaptiveHidesBothSmall", Adaptive(), true, kTop, kUntouchedHidden,
                                 kUntouchedHidden, kUntouchedShown, kUntouchedShown},
                      BannerCase{"MediumAtBottomLeftStaysAfterClose", Medium(), false, kUntouchedHidden,
                                 kUntouchedHidden, kUntouchedHidden, kBottomLeft, kBottomLeft},
                      BannerCase{"MediumNotBottomIsNotShown", MediumNotBottom(), false, kUntouchedHidden,
                                 kUntouchedHidden, kUntouchedHidden, kUntouchedHidden, kUntouchedHidden},
                      BannerCase{"BottomWithoutMediumShowsNothing", MediumBottomOff(), false,
                                 kUntouchedHidden, kUntouchedHidden, kUntouchedHidden, kUntouchedHidden,
                                 kUntouchedHidden},
                      BannerCase{"MediumShownThenHiddenAtOnce", MediumHiddenOnEnable(), false,
                                 kUntouchedHidden, kUntouchedHidden, kUntouchedHidden, kHiddenBottomLeft,
                                 kHiddenBottomLeft},
                      BannerCase{"HideMediumOnOpen", HideMediumOnEnable(), true, kUntouchedShown,
                                 kUntouchedShown, kUntouchedShown, kUntouchedHidden, kUntouchedHidden},
                      BannerCase{"MediumHiddenOnClose", MediumHiddenOnDisable(), false, kUntouchedHidden,
                                 kUntouchedHidden, kUntouchedHidden, kBottomLeft, kHiddenBottomLeft}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MediumBannerHandlerTest, OfflineTheManagerShowsNothing) {
    Flags f = Medium();
    f.adaptive = true;
    LoadMenu(f);
    PlaceAll(false);
    // The network goes only after the banners are loaded and placed, so they exist and could be
    // shown. It is the missing network that keeps them hidden.
    world.SetOnline(false);
    panel->SetActive(true);
    EXPECT_FALSE(world.LiveBanner(ads->MainMediumBannerId)->isVisible());
    EXPECT_FALSE(world.LiveBanner(ads->MainBannerId)->isVisible());
}

TEST(MediumBannerHandlerWithoutManagerTest, AManagerArrivingAfterWakeUpIsNotUsed) {
    AdTestWorld world;
    GameObject* panel = nullptr;
    // The panel stays active here, so the handler wakes during the load, when there is no manager
    // to find.
    world.LoadScene(AdTestWorld::kMenuScene, [&](engine::Scene&) {
        panel = &GameObject::Create("ShopPanel");
        auto& handler = panel->AddComponent<MediumBannerHandler>();
        handler.Adaptive_Banner = handler.Medium_Banner = true;
        handler.Hide_Mediumbanner_OnDisable = true;
    });
    // Added once the handler is already awake. It is a working manager with loaded banners, so
    // only the handler's missing reference can explain that nothing changes.
    auto& ads = GameObject::Create("AdmobAdsManager").AddComponent<AdmobAdsManager>();
    ASSERT_TRUE(world.RunUntilAdsLoaded());
    // Puts the medium banner in a known visible state that closing would end if the handler had
    // picked up this manager.
    ads.ShowMediumBanner(BannerPosition::Top);

    panel->SetActive(false);
    EXPECT_TRUE(world.LiveBanner(ads.MainMediumBannerId)->isVisible())
        << "closing hid a banner of a manager it never found";
    panel->SetActive(true);
    // Opening asks for the adaptive and the medium banner, yet the medium one keeps its place and
    // the adaptive one stays hidden, so the handler does not look for a manager again on enabling.
    EXPECT_EQ(Of(world.LiveBanner(ads.MainMediumBannerId)), (Slot{true, BannerPosition::Top}));
    EXPECT_FALSE(world.LiveBanner(ads.MainBannerId)->isVisible());
}

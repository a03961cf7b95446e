/*
 * Checks how the ad manager creates, shows, moves, hides and reports its banners. Most tests
 * launch a manager through LaunchIn in a chosen SDK state, call it through member pointers held in
 * tables, and then compare two things: the banner found by its unit id, and the lines in the log.
 * The two are checked separately because a show or hide line can be written even when no banner
 * changes. Simulated time has to be run forward before requests are made and before loads finish.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/ads/AdmobAdsManager.h"
#include "tests/support/AdTestWorld.h"

namespace {

using game::AdmobAdsManager;
using game::BannerPosition;
using packages::ads::AdSize;
using packages::ads::BannerView;
using testing_support::AdTestWorld;

// How far the mobile ads SDK has come when the game asks for a banner.
enum class SdkState { NotReady, ReadyWithoutNetwork, Ready };

const char* Name(SdkState state) {
    switch (state) {
        case SdkState::NotReady:
            return "before the SDK is ready";
        case SdkState::ReadyWithoutNetwork:
            return "ready without a network";
        case SdkState::Ready:
            return "ready";
    }
    // Reached just for a value outside the enum, as every enumerator returns above.
    return "";
}

// One banner slot as the game drives it.
struct Slot {
    const char* name;
    // The parameter type selects the overload that takes a position where the manager has several,
    // as with ShowMediumBanner.
    void (AdmobAdsManager::*show)(BannerPosition);
    void (AdmobAdsManager::*hide)();
    std::string AdmobAdsManager::*unit;  // of the banner the slot requests
    const char* showLine;
    const char* hideLine;
};

const Slot kSlots[] = {
    {"adaptive", &AdmobAdsManager::ShowAdaptiveBanner, &AdmobAdsManager::HideAdaptiveBanner,
     &AdmobAdsManager::MainBannerId, "--> Show Adaptive Banner", "--> Hide Adaptive Banner"},
    {"small 1", &AdmobAdsManager::ShowSmallBanner1, &AdmobAdsManager::HideSmallBanner1,
     &AdmobAdsManager::MainBannerId2, "--> Show Small Banner 1", "--> Hide Small Banner 1"},
    {"small 2", &AdmobAdsManager::ShowSmallBanner2, &AdmobAdsManager::HideSmallBanner2,
     &AdmobAdsManager::MainBannerId3, "--> Show Small Banner 2", "--> Hide Small Banner 2"},
    {"medium", &AdmobAdsManager::ShowMediumBanner, &AdmobAdsManager::HideMediumBanner,
     &AdmobAdsManager::MainMediumBannerId, "--> Show Medium Banner", "--> Hide Medium Banner"},
};

// Small banners have to be switched on; the adaptive and medium ones are requested without a flag.
// Debug_On is needed for the "-->" lines.
void EnableAll(AdmobAdsManager& m) {
    m.Debug_On = true;
    m.Enable_SmallBanner1 = true;
    m.Enable_SmallBanner2 = true;
}

// A launched manager whose banners have loaded (when the SDK got ready).
AdmobAdsManager* LaunchIn(AdTestWorld& world, SdkState state,
                          const std::function<void(AdmobAdsManager&)>& configure = EnableAll) {
    // Going offline before the launch keeps the SDK from getting ready, so no banner is created.
    if (state == SdkState::NotReady) world.SetOnline(false);
    AdmobAdsManager* manager = world.LoadSceneWithAdManager(AdTestWorld::kSplashScene, configure);
    world.RunFor(3);
    // Cut off after the three seconds, when the banners already exist and are loaded, so just the
    // later calls feel the missing network.
    if (state == SdkState::ReadyWithoutNetwork) world.SetOnline(false);
    return manager;
}

TEST(AdmobAdsManagerBannersTest, EachEnabledSlotIsCreatedAtItsPlaceAndLoadsHidden) {
    AdTestWorld world;
    AdmobAdsManager* manager = world.LoadSceneWithAdManager(AdTestWorld::kSplashScene, EnableAll);
    ASSERT_NE(manager, nullptr);
    // Long enough for the SDK to get ready and the requests to go out, but too short for a load to
    // finish.
    world.RunFor(AdTestWorld::kInitLatency + AdTestWorld::kFrame);
    const std::vector<std::string> lines = world.log().lines();
    const std::vector<std::string> requests = {"Load All Ads",
                                               "--> Request Adaptive Banner",
                                               "--> Request Small Banner",
                                               "--> Request Small Banner",
                                               "--> Request Medium Banner",
                                               "Loading app open ad."};
    // Guards the iterators below: two earlier lines are skipped and six requests compared, so at
    // least eight lines must exist. The order of the requests matters.
    ASSERT_GE(lines.size(), 2 + requests.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.begin() + 2 + requests.size()), requests);

    struct Expected {
        std::shared_ptr<BannerView> banner;
        const std::string& unit;
        BannerPosition position;
        bool adaptive;
        int width;
        int height;
    };
    // Integer division makes the adaptive width 1920 * 1000 / 2625 = 731. The height of 90 in that
    // row is not compared; the loop below checks heights of fixed sizes alone.
    const Expected expected[] = {
        {world.LiveBanner(manager->MainBannerId), manager->MainBannerId, BannerPosition::Bottom, true,
         1920 * 1000 / 2625, 90},
        {world.LiveBanner(manager->MainBannerId2), manager->MainBannerId2, BannerPosition::Top, false, 320,
         50},
        {world.LiveBanner(manager->MainBannerId3), manager->MainBannerId3, BannerPosition::BottomRight, false,
         320, 50},
        {world.LiveBanner(manager->MainMediumBannerId), manager->MainMediumBannerId,
         BannerPosition::BottomLeft, false, 300, 250},
    };
    for (const Expected& e : expected) {
        ASSERT_TRUE(e.banner);
        EXPECT_EQ(e.banner->adUnitId(), e.unit);
        EXPECT_EQ(e.banner->position(), e.position);
        EXPECT_EQ(e.banner->size().adaptive, e.adaptive);
        EXPECT_EQ(e.banner->size().width, e.width);
        EXPECT_FALSE(e.banner->isVisible());
        EXPECT_FALSE(e.banner->isLoaded());
    }
    // The same banner objects are checked again after loading, since the table shares ownership of
    // them.
    world.RunFor(AdTestWorld::kLoadLatency);
    for (const Expected& e : expected) {
        EXPECT_TRUE(e.banner->isLoaded());
        EXPECT_FALSE(e.banner->IsOnScreen()) << "loaded out of sight";
        if (!e.adaptive) {
            EXPECT_EQ(e.banner->size().height, e.height);
        }
    }
    EXPECT_TRUE(world.mobileAds().BannersOnScreen().empty());
}

// Runs twelve combinations, three states by four slots, each in a new world so that no banner or
// log line carries over.
TEST(AdmobAdsManagerBannersTest, AShowNeedsTheNetworkAndTheSdkAndAHideOnlyTheSdk) {
    for (const SdkState state : {SdkState::NotReady, SdkState::ReadyWithoutNetwork, SdkState::Ready}) {
        for (const Slot& slot : kSlots) {
            SCOPED_TRACE(std::string(slot.name) + ", " + Name(state));
            AdTestWorld world;
            AdmobAdsManager* manager = LaunchIn(world, state);
            ASSERT_NE(manager, nullptr);
            const std::shared_ptr<BannerView> banner = world.LiveBanner(manager->*slot.unit);
            // Without a ready SDK nothing was requested, so the lookup by unit id comes back null.
            EXPECT_EQ(banner != nullptr, state != SdkState::NotReady);

            (manager->*slot.show)(BannerPosition::TopLeft);
            // The line is logged before or regardless of the checks, so it does not prove that a
            // banner was shown.
            EXPECT_EQ(world.log().Count(slot.showLine), 1u) << "written whatever happened";
            if (banner) {
                EXPECT_EQ(banner->IsOnScreen(), state == SdkState::Ready);
                // No slot is created at TopLeft, so finding it there proves that the show moved
                // it, and offline it must stay where it was.
                EXPECT_EQ(banner->position() == BannerPosition::TopLeft, state == SdkState::Ready);
            }

            if (banner) {
                // Put it on screen as if shown earlier with a network, then hide it.
                banner->Show();
                (manager->*slot.hide)();
                EXPECT_FALSE(banner->isVisible()) << "hidden with or without a network";
            } else {
                (manager->*slot.hide)();
            }
            EXPECT_EQ(world.log().Count(slot.hideLine), 1u);
            EXPECT_TRUE(world.mobileAds().BannersOnScreen().empty());
        }
    }
}

TEST(AdmobAdsManagerBannersTest, TheFixedPlaceShowsMoveEachBannerWhereTheyName) {
    struct Case {
        void (AdmobAdsManager::*show)();
        std::string AdmobAdsManager::*unit;
        BannerPosition position;
    };
    // Here the pointer type has no parameter, which selects the ShowMediumBanner overload with its
    // own fixed place.
    const Case cases[] = {
        {&AdmobAdsManager::ShowMediumBanner, &AdmobAdsManager::MainMediumBannerId,
         BannerPosition::BottomLeft},
        {&AdmobAdsManager::Show_Banner1_TopRight, &AdmobAdsManager::MainBannerId2, BannerPosition::TopRight},
        {&AdmobAdsManager::Show_Banner2_TopLeft, &AdmobAdsManager::MainBannerId3, BannerPosition::TopLeft},
    };
    AdTestWorld world;
    AdmobAdsManager* manager = LaunchIn(world, SdkState::Ready);
    ASSERT_NE(manager, nullptr);
    // The medium banner is created at BottomLeft, so it is moved away first; otherwise the test
    // would pass even if the show never set the position.
    world.LiveBanner(manager->MainMediumBannerId)->SetPosition(BannerPosition::Top);
    for (const Case& c : cases) {
        (manager->*c.show)();
        const auto banner = world.LiveBanner(manager->*c.unit);
        ASSERT_TRUE(banner);
        EXPECT_TRUE(banner->IsOnScreen());
        EXPECT_EQ(banner->position(), c.position);
    }
}

TEST(AdmobAdsManagerBannersTest, TheAdaptiveBannerMadeAtTheBottomShowsWhereTheCallerSays) {
    AdTestWorld world;
    AdmobAdsManager* manager = LaunchIn(world, SdkState::Ready);
    ASSERT_NE(manager, nullptr);
    manager->ShowAdaptiveBanner(BannerPosition::Top);
    EXPECT_EQ(world.LiveBanner(manager->MainBannerId)->position(), BannerPosition::Top);
    EXPECT_TRUE(world.LiveBanner(manager->MainBannerId)->IsOnScreen());
}

TEST(AdmobAdsManagerBannersTest, ADisabledSlotIsSkippedButItsLineIsStillWritten) {
    AdTestWorld world;
    // Replaces EnableAll, so the small slots stay off while logging is on.
    AdmobAdsManager* manager =
        LaunchIn(world, SdkState::Ready, [](AdmobAdsManager& m) { m.Debug_On = true; });
    ASSERT_NE(manager, nullptr);
    // A disabled slot is never requested, so the calls below run without a banner behind them.
    EXPECT_FALSE(world.LiveBanner(manager->MainBannerId2));
    manager->ShowSmallBanner1(BannerPosition::Top);
    manager->Show_Banner2_TopLeft();
    manager->HideSmallBanner1();
    manager->HideSmallBanner2();
    EXPECT_TRUE(world.mobileAds().BannersOnScreen().empty());
    // Show_Banner2_TopLeft goes by the same line as ShowSmallBanner2, hence one line for each of
    // the four calls.
    for (const char* line : {"--> Show Small Banner 1", "--> Show Small Banner 2", "--> Hide Small Banner 1",
                             "--> Hide Small Banner 2"})
        EXPECT_EQ(world.log().Count(line), 1u) << line;
}

// The banner exists and is loaded here, so the missing network alone keeps it hidden.
TEST(AdmobAdsManagerBannersTest, WithoutANetworkTheMediumBannerStaysHiddenButItsLineIsWritten) {
    AdTestWorld world;
    AdmobAdsManager* manager = LaunchIn(world, SdkState::ReadyWithoutNetwork);
    ASSERT_NE(manager, nullptr);
    manager->ShowMediumBanner(BannerPosition::BottomLeft);
    EXPECT_FALSE(world.LiveBanner(manager->MainMediumBannerId)->isVisible());
    EXPECT_TRUE(world.log().Contains("--> Show Medium Banner"));
}

TEST(AdmobAdsManagerBannersTest, HideAllBannersHidesTheEnabledOnesOnlyOnceTheSdkIsReady) {
    {
        // The inner block ends this world before the next one is built.
        AdTestWorld world;
        AdmobAdsManager* manager = LaunchIn(world, SdkState::NotReady);
        ASSERT_NE(manager, nullptr);
        // Drops the launch lines, so that an empty log afterwards speaks for the hide call alone.
        world.log().Clear();
        manager->Hide_Admob_AllBanners();
        EXPECT_TRUE(world.log().all().empty()) << "not even the hide lines";
    }
    AdTestWorld world;
    AdmobAdsManager* manager =
        LaunchIn(world, SdkState::Ready, [](AdmobAdsManager& m) { m.Debug_On = true; });
    ASSERT_NE(manager, nullptr);
    manager->ShowAdaptiveBanner(BannerPosition::Top);
    manager->ShowMediumBanner();
    ASSERT_EQ(world.mobileAds().BannersOnScreen().size(), 2u);
    world.log().Clear();
    manager->Hide_Admob_AllBanners();
    // The whole log is compared, so a hide line for either disabled small slot would fail the
    // test.
    EXPECT_EQ(world.log().lines(),
              (std::vector<std::string>{"--> Hide Adaptive Banner", "--> Hide Medium Banner"}));
    EXPECT_TRUE(world.mobileAds().BannersOnScreen().empty());
}

// Leaves Debug_On at its default, which must be off for this to hold.
TEST(AdmobAdsManagerBannersTest, WithoutDebugOnBannersWriteNothing) {
    AdTestWorld world;
    AdmobAdsManager* manager = LaunchIn(world, SdkState::Ready, [](AdmobAdsManager& m) {
        m.Enable_SmallBanner1 = true;
        m.Enable_SmallBanner2 = true;
    });
    ASSERT_NE(manager, nullptr);
    for (const Slot& slot : kSlots) {
        (manager->*slot.show)(BannerPosition::Top);
        (manager->*slot.hide)();
    }
    manager->Hide_Admob_AllBanners();
    // rfind with position 0 matches at the very start or not at all, so this rejects lines that
    // begin with the arrow.
    for (const auto& line : world.log().lines()) EXPECT_NE(line.rfind("-->", 0), 0u) << line;
}

// The lines the load watchers write, whatever the response.
std::size_t LoadReports(AdTestWorld& world) {
    // Matches the prefix alone, so reports from any slot are counted, including ones the test does
    // not expect.
    std::size_t count = 0;
    for (const std::string& line : world.log().lines())
        if (line.starts_with("Banner view loaded an ad with response : ")) ++count;
    return count;
}

// Each call on an existing banner adds a watcher of its own, and a call made before the banner
// exists adds none. Three calls, one of them early, therefore give two reports for one load.
TEST(AdmobAdsManagerBannersTest, ALoadWatcherReportsEachLoadOfItsSlotOncePerCall) {
    struct Watcher {
        void (AdmobAdsManager::*watch)();
        std::string AdmobAdsManager::*unit;
    };
    const Watcher watchers[] = {
        {&AdmobAdsManager::IsSmallAdaptiveBannerReady, &AdmobAdsManager::MainBannerId},
        {&AdmobAdsManager::IsSmallBanner1Ready, &AdmobAdsManager::MainBannerId2},
        {&AdmobAdsManager::IsSmallBanner2Ready, &AdmobAdsManager::MainBannerId3},
    };
    for (const Watcher& w : watchers) {
        AdTestWorld world;
        AdmobAdsManager* manager = world.LoadSceneWithAdManager(AdTestWorld::kSplashScene, EnableAll);
        ASSERT_NE(manager, nullptr);
        (manager->*w.watch)();  // before the SDK is ready: nothing to watch
        world.RunFor(AdTestWorld::kInitLatency + AdTestWorld::kFrame);
        (manager->*w.watch)();
        (manager->*w.watch)();
        // Watching does not itself report anything; the load is still under way.
        EXPECT_EQ(LoadReports(world), 0u);
        world.RunFor(AdTestWorld::kLoadLatency);
        const std::string line = "Banner view loaded an ad with response : " +
                                 world.LiveBanner(manager->*w.unit)->GetResponseInfo()->ToString();
        // Matches the full response of this slot's banner, while the total below shows that the
        // other banners, which load as well, went unreported.
        EXPECT_EQ(world.log().Count(line), 2u);
        EXPECT_EQ(LoadReports(world), 2u) << "no other watcher reports";
    }
}

TEST(AdmobAdsManagerBannersTest, ALoadWatcherOfASlotNeverRequestedDoesNothing) {
    AdTestWorld world;
    // The empty function leaves both small slots off, so their watchers find no banner to attach
    // to.
    AdmobAdsManager* manager = LaunchIn(world, SdkState::Ready, [](AdmobAdsManager&) {});
    ASSERT_NE(manager, nullptr);
    manager->IsSmallBanner1Ready();
    manager->IsSmallBanner2Ready();
    world.RunFor(3);
    EXPECT_EQ(LoadReports(world), 0u);
}

}  // namespace

/*
 * Checks banners and app-open ads, from initialising the library and loading an ad to showing it
 * and letting it go. The fixture's network fills each request unless a test scripts another
 * outcome, and the results arrive as the world runs frames. Banners stay registered with MobileAds
 * until they are destroyed, while an app-open ad is an object the caller holds and can show once.
 * The waits follow the fixture's times: 1 second to load, 3 to play and 60 until an app-open ad
 * expires.
 */
#include "packages/ads/MobileAds.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/TestWorld.h"

namespace {

using packages::ads::AdErrorCode;
using packages::ads::AdFormat;
using packages::ads::AdSize;
using packages::ads::AdValue;
using packages::ads::AppOpenAd;
using packages::ads::BannerPosition;
using packages::ads::BannerView;
using packages::ads::LoadOutcome;
using packages::ads::MobileAds;
using packages::ads::SimulatedAdNetwork;
using testing_support::TestWorld;

class MobileAdsTest : public ::testing::Test {
protected:
    MobileAdsTest() {
        SimulatedAdNetwork::Config config;
        config.fillRate = 1;
        config.loadLatency = 1;
        config.initLatency = 0.5;
        config.showDuration = 3;
        config.appOpenLifetime = 60;
        config.appOpenRevenue = 0.0042;
        network.Configure(config);
    }

    // Loads an app-open ad and returns what the completion received.
    std::pair<std::shared_ptr<AppOpenAd>, std::optional<packages::ads::AdError>> LoadAppOpen() {
        // The completion must run exactly once, even when it brings neither an ad nor an error. It
        // writes to these locals, so the 1.1 seconds run below have to outlast the 1 second of
        // loading.
        int completions = 0;
        std::shared_ptr<AppOpenAd> loaded;
        std::optional<packages::ads::AdError> error;
        ads.LoadAppOpenAd("app-open-unit", {}, [&](std::shared_ptr<AppOpenAd> ad, const auto& e) {
            ++completions;
            loaded = std::move(ad);
            error = e;
        });
        world.RunFor(1.1);
        EXPECT_EQ(completions, 1);
        return {loaded, error};
    }

    TestWorld world;
    SimulatedAdNetwork& network = SimulatedAdNetwork::Current();
    MobileAds& ads = MobileAds::Current();
};

TEST_F(MobileAdsTest, EveryInitialiseCallCompletesWithTheAdapterStatus) {
    ads.SetRaiseAdEventsOnMainThread(true);
    EXPECT_TRUE(ads.raiseAdEventsOnMainThread());
    int completions = 0;
    const auto count = [&](const packages::ads::InitializationStatus& status) {
        EXPECT_FALSE(status.getAdapterStatusMap().empty());
        ++completions;
    };
    ads.Initialize(count);
    world.platform().network.SetReachability(engine::NetworkReachability::NotReachable);
    // Made while the first start-up is still under way and with the network gone. Both calls still
    // complete, and neither does so before frames have run.
    ads.Initialize(count);
    EXPECT_EQ(completions, 0);
    world.RunFor(0.6);
    EXPECT_EQ(completions, 2);
    EXPECT_TRUE(ads.IsInitialized());
    // Once initialised, a further call completes in the next frame without another start-up wait.
    ads.Initialize(count);
    world.Frame();
    EXPECT_EQ(completions, 3);
}

TEST_F(MobileAdsTest, ABannerLoadsHiddenAndShowsWhereItIsMoved) {
    auto banner = ads.CreateBannerView("banner-unit", AdSize::MediumRectangle(), BannerPosition::BottomLeft);
    bool loaded = false;
    banner->onBannerAdLoaded.Add([&] { loaded = true; });
    banner->LoadAd({});
    // Hiding while the load is under way must hold when the ad arrives: the banner is loaded but
    // not on screen.
    banner->Hide();
    world.RunFor(1.1);
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(banner->isLoaded());
    EXPECT_FALSE(banner->IsOnScreen());
    EXPECT_TRUE(ads.BannersOnScreen().empty());
    EXPECT_EQ(ads.Banners().size(), 1u) << "live though hidden";

    banner->Show();
    // Showing and moving take effect at once; no frame runs before the checks.
    banner->SetPosition(BannerPosition::Top);
    ASSERT_EQ(ads.BannersOnScreen().size(), 1u);
    EXPECT_EQ(ads.BannersOnScreen()[0]->position(), BannerPosition::Top);
    EXPECT_EQ(banner->size(), AdSize::MediumRectangle());
    const auto response = banner->GetResponseInfo();
    ASSERT_TRUE(response);
    EXPECT_NE(response->ToString().find("LatencyMillis"), std::string::npos);

    banner->Destroy();
    // Showing a destroyed banner must not bring it back.
    banner->Show();
    EXPECT_TRUE(ads.BannersOnScreen().empty());
    EXPECT_TRUE(ads.Banners().empty());
}

TEST_F(MobileAdsTest, ABannerShownBeforeItsAdArrivesAppearsOnLoadAndAFailedLoadIsReported) {
    auto shown = ads.CreateBannerView("banner-unit", AdSize::Banner(), BannerPosition::Top);
    shown->LoadAd({});
    // Visible means the banner is meant to show; being on screen also needs a loaded ad. Between
    // the two calls below, the load turns the second true.
    EXPECT_TRUE(shown->isVisible());
    EXPECT_FALSE(shown->IsOnScreen());

    network.ScriptLoad(AdFormat::Banner, LoadOutcome::Fail(AdErrorCode::NoFill));
    auto failing = ads.CreateBannerView("banner-unit", AdSize::Banner(), BannerPosition::TopRight);
    std::vector<std::string> failures;
    failing->onBannerAdLoadFailed.Add(
        [&](const packages::ads::AdError& e) { failures.emplace_back(e.CodeName()); });
    // The first banner's request went first, so the scripted failure is the second one's.
    failing->LoadAd({});
    world.RunFor(1.1);
    EXPECT_TRUE(shown->IsOnScreen());
    EXPECT_EQ(failures, (std::vector<std::string>{"NoFill"}));
    EXPECT_FALSE(failing->GetResponseInfo());
}

TEST_F(MobileAdsTest, AnAdaptiveBannerTakesTheFullScreenWidth) {
    world.platform().screen.width = 1080;
    world.platform().screen.height = 2340;
    // Sizes are in density-independent units: 1080 / 2.7 = 400 wide in portrait, and 2340 / 2.7 =
    // 866.7 in landscape, which is cut to 866.
    ads.screenDensity = 2.7f;
    auto portrait = ads.CreateBannerView("u", AdSize::FullWidthAdaptive(), BannerPosition::Bottom);
    EXPECT_EQ(portrait->size().width, 400);
    EXPECT_EQ(portrait->size().height, 63);  // 400 x 50 / 320, rounded

    world.platform().screen.width = 2340;
    world.platform().screen.height = 1080;
    // A new banner is made because the size is checked for the screen as it is now. Unlimited, its
    // height would be 866 x 50 / 320 = 135; a sixth of 400 is 66.7, cut to 66.
    auto landscape = ads.CreateBannerView("u", AdSize::FullWidthAdaptive(), BannerPosition::Bottom);
    EXPECT_EQ(landscape->size().width, 866);
    EXPECT_EQ(landscape->size().height, 66);  // capped at a sixth of the 400-unit height
}

TEST_F(MobileAdsTest, AnAppOpenLoadAnswersWithAnAdAnErrorOrAsAFaultNeither) {
    struct Case {
        const char* name;
        std::optional<LoadOutcome> scripted;
        bool ad;
        std::optional<AdErrorCode> error;
    };
    const std::vector<Case> cases = {
        {"fills", std::nullopt, true, std::nullopt},
        {"fails", LoadOutcome::Fail(AdErrorCode::Timeout), false, AdErrorCode::Timeout},
        {"neither", LoadOutcome::Empty(), false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing is scripted for the first row, so the fill rate of 1 decides it.
        if (c.scripted) network.ScriptLoad(AdFormat::AppOpen, *c.scripted);
        const auto [ad, error] = LoadAppOpen();
        EXPECT_EQ(ad != nullptr, c.ad);
        // Stops the test on a mismatch, since the code below reads c.error and may do so only when
        // it holds a value.
        ASSERT_EQ(error.has_value(), c.error.has_value());
        if (error) {
            EXPECT_EQ(error->code, *c.error);
            EXPECT_FALSE(error->GetMessage().empty());
        }
    }
}

TEST_F(MobileAdsTest, AnAppOpenAdShowsOncePaysInMicrosAndCloses) {
    auto [ad, error] = LoadAppOpen();
    ASSERT_TRUE(ad);
    // The handlers share ownership of the list, so it lives as long as they do, whatever happens
    // to this scope.
    auto events = std::make_shared<std::vector<std::string>>();
    ad->onAdFullScreenContentOpened.Add([events] { events->push_back("opened"); });
    ad->onAdImpressionRecorded.Add([events] { events->push_back("impression"); });
    ad->onAdClicked.Add([events] { events->push_back("clicked"); });
    ad->onAdPaid.Add([events](const AdValue& v) {
        events->push_back("paid " + std::to_string(v.value) + " " + v.currencyCode);
    });
    ad->onAdFullScreenContentClosed.Add([events] { events->push_back("closed"); });
    ad->onAdFullScreenContentFailed.Add([events](const packages::ads::AdError& e) {
        events->push_back("failed " + std::string(e.CodeName()));
    });
    EXPECT_TRUE(ad->CanShowAd());
    EXPECT_TRUE(ad->GetResponseInfo());

    // The ad counts as used from this call on, though its first events wait for the next frame.
    ad->Show();
    EXPECT_FALSE(ad->CanShowAd());
    EXPECT_TRUE(events->empty());
    world.Frame();
    network.Click();
    world.RunFor(3.1);
    // Paid values are in micros: 0.0042 x 1,000,000 = 4200.
    EXPECT_EQ(*events,
              (std::vector<std::string>{"opened", "impression", "paid 4200 USD", "clicked", "closed"}));

    ad->Show();
    world.Frame();
    EXPECT_EQ(events->back(), "failed AdAlreadyUsed");
}

TEST_F(MobileAdsTest, AnAppOpenAdExpiresOnItsOwnClockAndCannotShowOverAnother) {
    // Both ads are held at once, and the second is loaded 1.1 seconds after the first.
    auto [first, e1] = LoadAppOpen();
    auto [second, e2] = LoadAppOpen();
    ASSERT_TRUE(first && second);
    std::vector<std::string> failures;
    second->onAdFullScreenContentFailed.Add(
        [&](const packages::ads::AdError& e) { failures.emplace_back(e.CodeName()); });

    first->Show();
    EXPECT_FALSE(second->CanShowAd());
    // Refused because the first ad is up. The refusal doesn't use the second ad up: it can be
    // shown once the first has played its 3 seconds.
    second->Show();
    world.RunFor(3.1);
    EXPECT_TRUE(second->CanShowAd());

    // The second ad was already more than 3 seconds old, so its age is now past the 60 it may
    // reach, although it was never shown.
    world.RunFor(60);
    EXPECT_FALSE(second->CanShowAd());
    second->Show();
    world.Frame();
    EXPECT_EQ(failures, (std::vector<std::string>{"AlreadyShowing", "AdExpired"}));
}

TEST_F(MobileAdsTest, AReleasedAdRaisesNothingMore) {
    auto [ad, error] = LoadAppOpen();
    ASSERT_TRUE(ad);
    int closed = 0;
    ad->onAdFullScreenContentClosed.Add([&] { ++closed; });
    ad->Show();
    world.Frame();
    ad->Destroy();
    // Taken before the last pointer here is let go, to prove below that nothing else, such as a
    // handler or the network, keeps the ad alive.
    std::weak_ptr<AppOpenAd> weak = ad;
    ad.reset();
    world.RunFor(3.1);
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(weak.expired());
    // The released ad must not block the screen: once its 3 seconds are over, the network is free
    // for another.
    EXPECT_FALSE(network.IsShowingFullScreenAd());
}

}  // namespace

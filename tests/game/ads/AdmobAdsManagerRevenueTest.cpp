/*
 * Checks what a paid impression turns into: one ad_impression analytics event, plus a log line for
 * rewarded videos. The first test goes through real shows; the next two call the manager's revenue
 * handlers directly with ad information of their own. The last test covers the analytics start-up,
 * which turns collection on only after its dependency check comes back as available. That start-up
 * keeps its results in static flags, so a world subclass resets them before each case.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "game/ads/AdmobAdsManager.h"
#include "game/ads/AnalyticsStartup.h"
#include "tests/support/AdTestWorld.h"

namespace {

using game::AdmobAdsManager;
using packages::ads::AdFormat;
using packages::analytics::DependencyStatus;
using packages::analytics::Parameter;
using testing_support::AdTestWorld;

TEST(AdmobAdsManagerRevenueTest, EachFullScreenImpressionSendsOneAdImpressionAndRewardedOnesALogLine) {
    struct Case {
        AdFormat format;
        double revenue;
        const char* adFormat;
        std::vector<std::string> lines;  // written in the frame the impression is paid
    };
    // Interstitials send the event but write no line. A rewarded impression worth 0 is still
    // reported, with its line and its event.
    const Case cases[] = {
        {AdFormat::Interstitial, 0.0125, "Interstitial", {}},
        {AdFormat::Rewarded, 0.0125, "Rewarded", {"[Firebase] Rewarded revenue logged: $0.0125 from Net"}},
        {AdFormat::Rewarded, 0, "Rewarded", {"[Firebase] Rewarded revenue logged: $0 from Net"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.adFormat) + " " + std::to_string(c.revenue));
        AdTestWorld world;
        auto config = world.network().config();
        // A single network name makes the ad source predictable. The configuration goes in before
        // the scene loads, so that the ads requested by the manager carry these values.
        config.networkNames = {"Net"};
        config.interstitialRevenue = c.revenue;
        config.rewardedRevenue = c.revenue;
        world.network().Configure(config);
        AdmobAdsManager* manager = world.LoadSceneWithAdManager(AdTestWorld::kCityScene);
        ASSERT_NE(manager, nullptr);
        // A reference into the manager, valid only while this case's world keeps it alive.
        const std::string& unit =
            c.format == AdFormat::Interstitial ? manager->InterstitialAdUnitId : manager->RewardedAdUnitId;
        ASSERT_TRUE(world.RunUntil(
            [&] {
                return c.format == AdFormat::Interstitial ? world.mediation().IsInterstitialReady(unit)
                                                          : world.mediation().IsRewardedAdReady(unit);
            },
            5));
        if (c.format == AdFormat::Interstitial)
            manager->ShowInterstitial();
        else
            manager->ShowRewardedVideo([] {});
        // Drops the lines of the launch and of the show itself, so the exact comparison below sees
        // just the frame in which the impression is paid.
        world.log().Clear();
        world.Frame();

        EXPECT_EQ(world.log().lines(), c.lines);
        // Clearing the log leaves the events alone, so this counts them over the whole run:
        // loading and showing must not have sent one of their own.
        ASSERT_EQ(world.events().events().size(), 1u);
        const auto& event = world.events().events()[0];
        EXPECT_EQ(event.name, "ad_impression");
        // The list is compared in order, and the revenue is passed as a number, not as the text
        // used in the log line.
        EXPECT_EQ(event.parameters, (std::vector<Parameter>{
                                        {"ad_platform", "AppLovin"},
                                        {"ad_source", "Net"},
                                        {"ad_unit_name", unit},
                                        {"ad_format", c.adFormat},
                                        {"value", c.revenue},
                                        {"currency", "USD"},
                                    }));
    }
}

TEST(AdmobAdsManagerRevenueTest, TheRevenueIsWrittenAsTheShortestPlainNumber) {
    struct Case {
        double revenue;
        const char* line;
    };
    // The fewest digits that read back as the same double, never with an exponent. 2.5e-7 becomes
    // 0.00000025, and 0.1 + 0.2 keeps all 17 digits because 0.3 is a different double. Default
    // stream formatting would give 0.3 there and 1e+15 for the last case.
    for (const Case c :
         {Case{0.02, "[Firebase] Rewarded revenue logged: $0.02 from SimNet"},
          Case{1.5, "[Firebase] Rewarded revenue logged: $1.5 from SimNet"},
          Case{1e-05, "[Firebase] Rewarded revenue logged: $0.00001 from SimNet"},
          Case{0.0000123, "[Firebase] Rewarded revenue logged: $0.0000123 from SimNet"},
          Case{2.5e-7, "[Firebase] Rewarded revenue logged: $0.00000025 from SimNet"},
          Case{0.1 + 0.2, "[Firebase] Rewarded revenue logged: $0.30000000000000004 from SimNet"},
          Case{1e15, "[Firebase] Rewarded revenue logged: $1000000000000000 from SimNet"}}) {
        // A new world for each case keeps the log free of the lines of earlier cases.
        AdTestWorld world;
        AdmobAdsManager* manager = world.LoadSceneWithAdManager(AdTestWorld::kCityScene);
        ASSERT_NE(manager, nullptr);
        packages::ads::AdInfo info;
        info.networkName = "SimNet";
        info.revenue = c.revenue;
        // Called directly, with no ad loaded or shown, so the revenue can be any value.
        manager->OnRewardedAdRevenuePaidEvent(manager->RewardedAdUnitId, info);
        EXPECT_TRUE(world.log().Contains(c.line)) << c.line;
    }
}

TEST(AdmobAdsManagerRevenueTest, TheImpressionIsDescribedByItsAdInformationSentAsItComes) {
    struct Case {
        // A pointer to the handler lets both formats run through the same checks.
        void (AdmobAdsManager::*handler)(const std::string&, const packages::ads::AdInfo&);
        const char* adFormat;
        const char* networkName;
        const char* unitInInfo;
    };
    // The last two cases have empty names: they have to arrive as empty strings, not be left out
    // or replaced by a default.
    const Case cases[] = {
        {&AdmobAdsManager::OnInterstitialRevenuePaidEvent, "Interstitial", "Net", "unit-of-the-impression"},
        {&AdmobAdsManager::OnRewardedAdRevenuePaidEvent, "Rewarded", "Net", "unit-of-the-impression"},
        {&AdmobAdsManager::OnInterstitialRevenuePaidEvent, "Interstitial", "", ""},
        {&AdmobAdsManager::OnRewardedAdRevenuePaidEvent, "Rewarded", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.adFormat) + " from \"" + c.networkName + "\"");
        AdTestWorld world;
        AdmobAdsManager* manager = world.LoadSceneWithAdManager(AdTestWorld::kCityScene);
        ASSERT_NE(manager, nullptr);
        packages::ads::AdInfo info;
        info.networkName = c.networkName;
        // Differs from the unit named in the call below, so the parameters show which of the two
        // is sent: the one in the ad information.
        info.adUnitIdentifier = c.unitInInfo;
        info.revenue = 0.5;
        (manager->*c.handler)("unit-named-by-the-event", info);
        // The handler ran once and no ad was shown, so the single event can only come from that
        // call.
        ASSERT_EQ(world.events().events().size(), 1u);
        EXPECT_EQ(world.events().events()[0].parameters, (std::vector<Parameter>{
                                                             {"ad_platform", "AppLovin"},
                                                             {"ad_source", c.networkName},
                                                             {"ad_unit_name", c.unitInInfo},
                                                             {"ad_format", c.adFormat},
                                                             {"value", 0.5},
                                                             {"currency", "USD"},
                                                         }));
    }
}

// A world whose analytics collection is off until a start-up turns it on.
class AnalyticsStartupWorld : public AdTestWorld {
public:
    // The flags are static and outlive a world, so a case that started collection would otherwise
    // make the next one look started. The status has to be set before the first frame, when the
    // start-up asks for it.
    explicit AnalyticsStartupWorld(DependencyStatus status) {
        game::AnalyticsStartup::analyticsInitialized = false;
        game::AnalyticsStartup::remoteInitialized = false;
        analytics().SetAnalyticsCollectionEnabled(false);
        analytics().SetDependencyStatus(status);
    }
    // Adds the component while the scene loads and returns it before its first frame, so the
    // caller can still see the state from before the check. The scene owns it; the pointer is good
    // only as long as that scene.
    game::AnalyticsStartup* Place() {
        game::AnalyticsStartup* made = nullptr;
        LoadScene(kSplashScene, [&](engine::Scene&) {
            made = &engine::GameObject::Create("Analytics").AddComponent<game::AnalyticsStartup>();
        });
        return made;
    }
};

TEST(AnalyticsStartupTest, CollectionStartsOnlyWhenEveryDependencyIsAvailable) {
    struct Case {
        DependencyStatus status;
        bool started;
    };
    // Both unavailable statuses have to leave everything off, including the one that an update
    // could cure.
    for (const Case c :
         {Case{DependencyStatus::Available, true}, Case{DependencyStatus::UnavailableMissing, false},
          Case{DependencyStatus::UnavailableUpdateRequired, false}}) {
        AnalyticsStartupWorld world(c.status);
        game::AnalyticsStartup* startup = world.Place();
        ASSERT_NE(startup, nullptr);
        // The initial value is none of the statuses used in the cases, so the change after the
        // frame proves that the answer arrived.
        EXPECT_EQ(startup->dependencyStatus(), DependencyStatus::UnavailableOther)
            << "before the check completes";
        world.Frame();  // first start asks; the answer comes from the frame loop
        EXPECT_EQ(startup->dependencyStatus(), c.status);
        // The collection switch and both flags have to agree: all on when the dependencies are
        // available, all still off otherwise.
        EXPECT_EQ(world.analytics().analyticsCollectionEnabled(), c.started);
        EXPECT_EQ(game::AnalyticsStartup::analyticsInitialized, c.started);
        EXPECT_EQ(game::AnalyticsStartup::remoteInitialized, c.started);
        EXPECT_TRUE(world.log().all().empty()) << "no line either way";
    }
}

}  // namespace

/*
 * Loads and shows interstitial and rewarded ads through the SDK and checks the events, revenue and
 * rewards that come back. The fixture subscribes to both formats, writes their events as strings
 * into one list and initialises the SDK before a test starts. A test then asks for a load or a
 * show, runs the world for longer than the network needs, and compares the list, so the order of
 * events is checked as well as their presence. Loads take 1 second and ads play for 5, which is
 * where the waits of 1.1 and of 5 or more come from.
 */
#include "packages/ads/MediationSdk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/support/TestWorld.h"

namespace {

using packages::ads::AdError;
using packages::ads::AdErrorCode;
using packages::ads::AdFormat;
using packages::ads::AdInfo;
using packages::ads::LoadOutcome;
using packages::ads::MediationSdk;
using packages::ads::Reward;
using packages::ads::SimulatedAdNetwork;
using testing_support::TestWorld;

constexpr const char* kInterstitial = "inter-unit-0001";
constexpr const char* kRewarded = "rewarded-unit-0002";

// An initialised SDK on a network that always fills, with every event written down.
class MediationSdkTest : public ::testing::Test {
protected:
    MediationSdkTest() {
        SimulatedAdNetwork::Config config;
        config.fillRate = 1;
        config.loadLatency = 1;
        config.initLatency = 0.5;
        config.showDuration = 5;
        config.interstitialRevenue = 0.0125;
        config.rewardedRevenue = 0.03;
        config.rewardLabel = "coins";
        config.rewardAmount = 5;
        network.Configure(config);
        Record("inter", sdk.interstitialEvents);
        Record("rewarded", sdk.rewardedEvents);
        // Record covers the events that both formats treat alike. Rewards carry a label and an
        // amount, so they are subscribed here; revenue goes to a list of its own and doesn't show
        // up in the expected event lists.
        subscriptions.push_back(sdk.rewardedEvents.onAdReceivedReward.Subscribe(
            [this](const std::string&, const Reward& r, const AdInfo&) {
                events.push_back("rewarded reward " + r.label + " " + std::to_string(r.amount));
            }));
        subscriptions.push_back(sdk.interstitialEvents.onAdRevenuePaid.Subscribe(
            [this](const std::string&, const AdInfo& info) { revenues.push_back(info); }));
        subscriptions.push_back(sdk.rewardedEvents.onAdRevenuePaid.Subscribe(
            [this](const std::string&, const AdInfo& info) { revenues.push_back(info); }));
        // The log test searches for this exact text, so the two strings must stay the same.
        sdk.SetSdkKey("secret-sdk-key-123");
        sdk.InitializeSdk();
        // One second is past the 0.5 of start-up, so the tests begin with an initialised SDK.
        world.RunFor(1);
    }

    void Record(const std::string& format, packages::ads::FullScreenAdEvents& e) {
        // Builds a handler for one event name. The inner lambda copies format because it lives on
        // in the subscription after Record has returned; what points to a string literal, which
        // lasts for the whole program.
        const auto simple = [this, format](const char* what) {
            return [this, format, what](const std::string&, const AdInfo&) {
                events.push_back(format + " " + what);
            };
        };
        subscriptions.push_back(e.onAdLoaded.Subscribe(simple("loaded")));
        subscriptions.push_back(e.onAdDisplayed.Subscribe(simple("displayed")));
        subscriptions.push_back(e.onAdClicked.Subscribe(simple("clicked")));
        subscriptions.push_back(e.onAdHidden.Subscribe(simple("hidden")));
        subscriptions.push_back(
            e.onAdLoadFailed.Subscribe([this, format](const std::string&, const AdError& err) {
                events.push_back(format + " load failed " + std::string(err.CodeName()));
            }));
        subscriptions.push_back(e.onAdDisplayFailed.Subscribe(
            [this, format](const std::string&, const AdError& err, const AdInfo&) {
                events.push_back(format + " display failed " + std::string(err.CodeName()));
            }));
    }

    // Declared before the world, so capturing starts before the world and the SDK do anything and
    // ends after they are gone.
    engine::LogCapture log;
    TestWorld world;
    SimulatedAdNetwork& network = SimulatedAdNetwork::Current();
    MediationSdk& sdk = MediationSdk::Current();
    // Declared after the world, so the subscriptions are dropped before it is. The lists they
    // write to are still alive while a test body runs.
    std::vector<engine::Subscription> subscriptions;
    std::vector<std::string> events;
    std::vector<AdInfo> revenues;
};

TEST_F(MediationSdkTest, ReportsItsInitialisationAfterTheStartUpTime) {
    // The fixture's SDK is already initialised. With a second world, Current() gives an SDK that
    // has not started yet, while the sdk member still refers to the first.
    TestWorld fresh;
    auto& other = MediationSdk::Current();
    int initialised = 0;
    auto sub = other.onSdkInitialized.Subscribe([&](const packages::ads::SdkConfiguration& c) {
        EXPECT_TRUE(c.isSuccessfullyInitialized);
        ++initialised;
    });
    other.InitializeSdk();
    // The repeated call must not raise a second event: initialised ends at 1.
    other.InitializeSdk();
    fresh.RunFor(0.4);
    EXPECT_FALSE(other.IsInitialized());
    fresh.RunFor(1);
    EXPECT_TRUE(other.IsInitialized());
    EXPECT_EQ(initialised, 1);
}

TEST_F(MediationSdkTest, KeepsTheVerboseAndDebuggerSwitches) {
    EXPECT_FALSE(sdk.IsVerboseLoggingEnabled());
    sdk.SetVerboseLogging(true);
    EXPECT_TRUE(sdk.IsVerboseLoggingEnabled());
    EXPECT_FALSE(sdk.IsMediationDebuggerShowing());
    sdk.ShowMediationDebugger();
    EXPECT_TRUE(sdk.IsMediationDebuggerShowing());
}

TEST_F(MediationSdkTest, ALoadThatFailsThenSucceeds) {
    // The scripted failure is spent on the next load of this format; after it the fill rate of 1
    // applies again and the second attempt succeeds.
    network.ScriptLoad(AdFormat::Interstitial, LoadOutcome::Fail(AdErrorCode::NoFill));
    sdk.LoadInterstitial(kInterstitial);
    world.RunFor(1.1);
    EXPECT_EQ(events, (std::vector<std::string>{"inter load failed NoFill"}));
    EXPECT_FALSE(sdk.IsInterstitialReady(kInterstitial));

    sdk.LoadInterstitial(kInterstitial);
    sdk.LoadInterstitial(kInterstitial);  // already loading: no second request
    world.RunFor(1.1);
    EXPECT_EQ(events, (std::vector<std::string>{"inter load failed NoFill", "inter loaded"}));
    EXPECT_TRUE(sdk.IsInterstitialReady(kInterstitial));
    // Readiness belongs to one ad unit, not to the format.
    EXPECT_FALSE(sdk.IsInterstitialReady("another-unit"));
}

TEST_F(MediationSdkTest, AShownInterstitialPaysRevenueAndIsUsedUp) {
    sdk.LoadInterstitial(kInterstitial);
    world.RunFor(1.1);
    events.clear();
    sdk.ShowInterstitial(kInterstitial);
    // The ad is used up by the show call itself, a frame before the displayed event arrives. A
    // caller that checks readiness right after showing already gets false.
    EXPECT_FALSE(sdk.IsInterstitialReady(kInterstitial));
    world.Frame();
    EXPECT_EQ(events, (std::vector<std::string>{"inter displayed"}));
    ASSERT_EQ(revenues.size(), 1u);
    EXPECT_EQ(revenues[0].adUnitIdentifier, kInterstitial);
    EXPECT_DOUBLE_EQ(revenues[0].revenue, 0.0125);
    EXPECT_FALSE(revenues[0].networkName.empty());
    EXPECT_EQ(revenues[0].placement, "");
    network.Click();
    world.RunFor(5);
    EXPECT_EQ(events, (std::vector<std::string>{"inter displayed", "inter clicked", "inter hidden"}));
    EXPECT_FALSE(sdk.IsInterstitialReady(kInterstitial));
}

TEST_F(MediationSdkTest, ADisplayFailureShowsNothingAndFreesTheUnit) {
    sdk.LoadRewardedAd(kRewarded);
    world.RunFor(1.1);
    // Set after the load, so the ad is ready and it is the show that fails. No displayed or hidden
    // event follows and no revenue is paid.
    network.ScriptDisplayFailure(AdFormat::Rewarded, AdErrorCode::DisplayFailed);
    sdk.ShowRewardedAd(kRewarded);
    world.RunFor(6);
    EXPECT_EQ(events, (std::vector<std::string>{"rewarded loaded", "rewarded display failed DisplayFailed"}));
    EXPECT_TRUE(revenues.empty());
    EXPECT_FALSE(network.IsShowingFullScreenAd());

    // Showing a unit with nothing loaded still answers, with a NotReady failure in the next frame,
    // so a caller waiting for an outcome isn't left hanging.
    sdk.ShowInterstitial(kInterstitial);  // nothing loaded
    world.Frame();
    EXPECT_EQ(events.back(), "inter display failed NotReady");
    // The failed show used up the old ad, and the unit must accept a new load.
    sdk.LoadRewardedAd(kRewarded);
    world.RunFor(1.1);
    EXPECT_TRUE(sdk.IsRewardedAdReady(kRewarded));
}

TEST_F(MediationSdkTest, ARewardIsPaidWhenWatchedToTheEndAndNotWhenClosedEarly) {
    struct Case {
        const char* name;
        std::function<void(SimulatedAdNetwork&)> act;  // two seconds into the video
        bool rewarded;
    };
    const std::vector<Case> cases = {
        {"plays out", [](SimulatedAdNetwork&) {}, true},
        {"watched to end", [](SimulatedAdNetwork& n) { n.WatchToEnd(); }, true},
        {"closed early", [](SimulatedAdNetwork& n) { n.CloseNow(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        revenues.clear();
        sdk.LoadRewardedAd(kRewarded);
        world.RunFor(1.1);
        sdk.ShowRewardedAd(kRewarded);
        world.RunFor(2);
        c.act(network);
        // 2 + 3.5 seconds is past the video's 5, so the ad left alone has also ended by now.
        world.RunFor(3.5);
        std::vector<std::string> expected = {"rewarded loaded", "rewarded displayed"};
        // The reward comes before the hidden event, so a handler for hidden can already know
        // whether the ad was rewarded.
        if (c.rewarded) expected.push_back("rewarded reward coins 5");
        expected.push_back("rewarded hidden");
        EXPECT_EQ(events, expected);
        // Revenue is paid for the display, so closing early loses the reward but not the revenue.
        ASSERT_EQ(revenues.size(), 1u);
        EXPECT_DOUBLE_EQ(revenues[0].revenue, 0.03);
        EXPECT_EQ(revenues[0].adFormat, "REWARDED");
    }
}

TEST_F(MediationSdkTest, LoadsBeforeInitialisationFail) {
    TestWorld fresh;
    auto& early = MediationSdk::Current();
    std::vector<std::string> failures;
    auto sub = early.interstitialEvents.onAdLoadFailed.Subscribe(
        [&](const std::string&, const AdError& e) { failures.emplace_back(e.CodeName()); });
    // A load made too early fails with NotInitialized and isn't kept for later.
    early.LoadInterstitial(kInterstitial);
    fresh.RunFor(2);
    EXPECT_EQ(failures, (std::vector<std::string>{"NotInitialized"}));
}

TEST_F(MediationSdkTest, NeverLogsTheSdkKeyOrAnAdUnit) {
    sdk.SetVerboseLogging(true);
    // Takes both formats through loading and showing, plus one failed load, with verbose logging
    // on, so that the messages of those paths are in the log when it is searched.
    network.ScriptLoad(AdFormat::Interstitial, LoadOutcome::Fail(AdErrorCode::NoFill));
    sdk.LoadInterstitial(kInterstitial);
    world.RunFor(1.1);
    sdk.LoadInterstitial(kInterstitial);
    sdk.LoadRewardedAd(kRewarded);
    world.RunFor(1.1);
    sdk.ShowInterstitial(kInterstitial);
    world.RunFor(6);
    sdk.ShowRewardedAd(kRewarded);
    world.RunFor(6);
    // An empty log would let the loop below pass without checking a single line.
    EXPECT_FALSE(log.all().empty());
    for (const auto& line : log.all()) {
        EXPECT_EQ(line.text.find("secret-sdk-key-123"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(kInterstitial), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find(kRewarded), std::string::npos) << line.text;
    }
}

TEST(AdError, NamesEveryCodeReadably) {
    EXPECT_EQ(packages::ads::ErrorCodeName(AdErrorCode::NoFill), "NoFill");
    EXPECT_EQ(packages::ads::ErrorCodeName(AdErrorCode::NoNetwork), "NoNetwork");
    EXPECT_EQ(packages::ads::ErrorCodeName(AdErrorCode::Timeout), "Timeout");
    // Runs from 0 up to DisplayFailed, so a code given a higher value would not be covered here.
    for (int code = 0; code <= static_cast<int>(AdErrorCode::DisplayFailed); ++code) {
        const AdError error = AdError::For(static_cast<AdErrorCode>(code));
        EXPECT_FALSE(error.message.empty());
        EXPECT_FALSE(error.CodeName().empty());
    }
}

}  // namespace

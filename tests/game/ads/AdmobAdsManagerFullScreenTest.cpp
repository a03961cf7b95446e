/*
 * Drives interstitial and rewarded ads through a simulated world and checks the ad on screen, the
 * stored show count, the times of load requests, the callback that gets the reward and the moment
 * app-open ads are allowed again. A test usually launches a scene, queues failures in the
 * simulated network, then shows, closes and lets simulated time run. A scripted outcome has to be
 * queued before the load or show that is to meet it. Load timing is read from the log, so it rests
 * on the verbose lines that the fixture turns on.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "game/ads/AdmobAdsManager.h"
#include "game/progress/SavedKeys.h"
#include "tests/support/AdTestWorld.h"

namespace {

using game::AdmobAdsManager;
using game::SavedKeys::InterCount;
using packages::ads::AdErrorCode;
using packages::ads::AdFormat;
using packages::ads::LoadOutcome;
using testing_support::AdTestWorld;

constexpr double kFrame = AdTestWorld::kFrame;
// These two texts are matched against the log, so they have to follow the wording of the SDK's
// verbose lines; otherwise the counts and timings below find nothing.
constexpr const char* kInterstitialLoad = "[Mediation] Loading interstitial";
constexpr const char* kRewardedLoad = "[Mediation] Loading rewarded ad";

// A manager in the city with both full-screen formats loaded. Debug_On turns on the mediation
// SDK's verbose lines, which tell when a load is requested.
class FullScreenAdsTest : public ::testing::Test {
protected:
    // Has to run before InterstitialReady and RewardedReady, which take the ad unit ids from the
    // stored manager. The caller's hook runs after Debug_On is set, so it has the last word on
    // every setting.
    AdmobAdsManager& Launch(const std::function<void(AdmobAdsManager&)>& configure = {}) {
        manager = world.LoadSceneWithAdManager(AdTestWorld::kCityScene, [&](AdmobAdsManager& m) {
            m.Debug_On = true;
            if (configure) configure(m);
        });
        EXPECT_NE(manager, nullptr);
        return *manager;
    }
    AdmobAdsManager& LaunchLoaded(const std::function<void(AdmobAdsManager&)>& configure = {}) {
        Launch(configure);
        EXPECT_TRUE(world.RunUntilAdsLoaded());
        return *manager;
    }
    bool InterstitialReady() { return world.mediation().IsInterstitialReady(manager->InterstitialAdUnitId); }
    bool RewardedReady() { return world.mediation().IsRewardedAdReady(manager->RewardedAdUnitId); }
    // Empty when no full-screen ad is up, so comparing it with a format also checks that something
    // is showing.
    std::optional<AdFormat> OnScreen() { return world.network().showingFormat(); }
    // Whether returning to the game would show an app-open ad; a yes uses the permission up.
    bool AppOpenAllowed() { return world.ReturnAsksForAppOpen(); }
    engine::SettingsStore& store() { return world.platform().settings; }

    AdTestWorld world;
    // Points to the manager made by the last Launch; null until then.
    AdmobAdsManager* manager = nullptr;
};

TEST_F(FullScreenAdsTest, ShowsBeforeAnythingIsReadyDoNothing) {
    Launch();
    // Starting from 1 makes an unwanted count visible, as a counted show would store 2.
    InterCount.Write(store(), 1);
    int rewards = 0;
    // Before the mediation SDK is ready, then once the first frame has allowed app-open ads: the
    // shows that did nothing leave app-open ads as they were.
    for (const bool allowed : {false, true}) {
        manager->ShowInterstitial();
        manager->ShowRewardedVideo([&] { ++rewards; });
        EXPECT_FALSE(OnScreen());
        EXPECT_EQ(InterCount.Read(store()), 1);
        EXPECT_EQ(AppOpenAllowed(), allowed);
        // This frame is what turns the answer from false in the first pass to true in the second.
        world.Frame();
    }
    // Time for loads to finish: a show refused earlier must not be remembered and served once an
    // ad is there.
    world.RunFor(3);
    EXPECT_EQ(rewards, 0);
    EXPECT_FALSE(OnScreen());
}

TEST_F(FullScreenAdsTest, InterCountRunsOneTwoZeroOverSuccessiveShows) {
    struct Case {
        int stored;
        int after;
    };
    LaunchLoaded();
    // Stored values of 2 and above all go back to 0. The last one is the largest 32-bit int, where
    // adding one before the comparison would overflow.
    for (const Case c : {Case{0, 1}, Case{1, 2}, Case{2, 0}, Case{7, 0}, Case{2147483647, 0}}) {
        InterCount.Write(store(), c.stored);
        // The previous pass used up its interstitial, so each show has to wait for the reload.
        ASSERT_TRUE(world.RunUntil([&] { return InterstitialReady(); }, 3));
        manager->ShowInterstitial();
        EXPECT_EQ(OnScreen(), AdFormat::Interstitial);
        EXPECT_FALSE(AppOpenAllowed());
        EXPECT_EQ(InterCount.Read(store()), c.after) << c.stored;
        world.network().CloseNow();
        world.RunFor(0.5);
        if (OnScreen()) world.network().CloseNow();  // the app-open ad that followed
        world.RunFor(0.1);
    }
}

TEST_F(FullScreenAdsTest, ShowsFromZeroCountThreeAsZeroAndAFourthAsOne) {
    LaunchLoaded();
    std::vector<int> counts;
    for (int show = 0; show < 4; ++show) {
        ASSERT_TRUE(world.RunUntil([&] { return InterstitialReady(); }, 3));
        manager->ShowInterstitial();
        // Read before the close, so each entry is what the show itself stored.
        counts.push_back(InterCount.Read(store()));
        world.network().CloseNow();
        world.RunFor(0.5);
        if (OnScreen()) world.network().CloseNow();
    }
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 0, 1}));
}

// Game times of the load requests after the first, less the load's latency: the wait between a
// failure and the next request.
std::vector<double> WaitsAfterFailures(const std::vector<double>& requests) {
    // Turns n request times into n - 1 waits. With a latency of 0.5, requests at 1, 3.5 and 8 give
    // waits of 2 and 4. Fewer than two requests give an empty list.
    std::vector<double> waits;
    for (std::size_t i = 1; i < requests.size(); ++i)
        waits.push_back(requests[i] - requests[i - 1] - AdTestWorld::kLoadLatency);
    return waits;
}

void ExpectWaits(const std::vector<double>& actual, const std::vector<double>& expected) {
    // ASSERT leaves this helper, not the calling test, so on a mismatch the loop never indexes
    // past the shorter list and the test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 2 * kFrame) << i;
}

TEST_F(FullScreenAdsTest, FailedLoadsBackOffPerFormatAndASuccessStartsOver) {
    // Six failures take the wait from 2 to 64 seconds; the seventh shows that it stays at 64
    // instead of doubling to 128.
    for (int i = 0; i < 7; ++i)
        world.network().ScriptLoad(AdFormat::Interstitial, LoadOutcome::Fail(AdErrorCode::NoFill));
    Launch();
    // The seven waits add up to 190 seconds; the rest of the 215 leaves room for the latencies of
    // the eight loads.
    const std::vector<double> requests = world.RunForTiming(kInterstitialLoad, 215);
    ASSERT_EQ(requests.size(), 8u);
    ExpectWaits(WaitsAfterFailures(requests), {2, 4, 8, 16, 32, 64, 64});
    EXPECT_TRUE(InterstitialReady()) << "the eighth load filled";
    EXPECT_EQ(world.log().Count(kRewardedLoad), 1u) << "each format has its own counter";

    // After a success the next failure waits 2 seconds again.
    world.network().ScriptLoad(AdFormat::Interstitial, LoadOutcome::Fail(AdErrorCode::NoFill));
    // The first failure meets the reload after the close, this one meets its retry, and the third
    // load fills.
    world.network().ScriptLoad(AdFormat::Interstitial, LoadOutcome::Fail(AdErrorCode::NoFill));
    manager->ShowInterstitial();
    world.network().CloseNow();
    // The reload itself is logged during this run, not inside CloseNow, so the three requests are
    // the reload and the retries 2 and then 4 seconds after the failures.
    const std::vector<double> again = world.RunForTiming(kInterstitialLoad, 10);
    ASSERT_EQ(again.size(), 3u);
    ExpectWaits(WaitsAfterFailures(again), {2, 4});
}

TEST_F(FullScreenAdsTest, RewardedLoadsBackOffOnTheirOwnCounter) {
    // Another error code than in the interstitial test, with the same waits: the back-off counts
    // failures whatever their reason.
    for (int i = 0; i < 3; ++i)
        world.network().ScriptLoad(AdFormat::Rewarded, LoadOutcome::Fail(AdErrorCode::Timeout));
    Launch();
    const std::vector<double> requests = world.RunForTiming(kRewardedLoad, 25);
    ASSERT_EQ(requests.size(), 4u);
    ExpectWaits(WaitsAfterFailures(requests), {2, 4, 8});
    EXPECT_TRUE(RewardedReady()) << "the fourth load filled";
    EXPECT_EQ(world.log().Count(kInterstitialLoad), 1u);
}

TEST_F(FullScreenAdsTest, WithoutANetworkLoadsKeepFailingAndRetrying) {
    world.SetOnline(false);
    Launch();
    const std::vector<double> requests = world.RunForTiming(kInterstitialLoad, 200);
    // Seven requests enclose six waits, 126 seconds in all. More may fit into the run, so only the
    // first seven are compared.
    ASSERT_GE(requests.size(), 7u);
    // Every failure counts: the waits grow as for a network that answers with no ad.
    ExpectWaits(WaitsAfterFailures({requests.begin(), requests.begin() + 7}), {2, 4, 8, 16, 32, 64});
    EXPECT_FALSE(InterstitialReady());
}

TEST_F(FullScreenAdsTest, TheHandlersServeTheFormatWhateverAdUnitTheEventNames) {
    LaunchLoaded();
    // Outcomes are scripted per format, not per ad unit, so this one meets the load of the other
    // unit below.
    world.network().ScriptLoad(AdFormat::Interstitial, LoadOutcome::Fail(AdErrorCode::NoFill));
    world.mediation().LoadInterstitial("another-unit");
    // Past the retry that failure asked for, which finds the manager's own ad loaded.
    world.RunFor(AdTestWorld::kLoadLatency + 2 + 2 * kFrame);

    // The other unit's failure counted on the manager's back-off: its next failed load waits 4 s.
    world.network().ScriptLoad(AdFormat::Interstitial, LoadOutcome::Fail(AdErrorCode::NoFill));
    manager->ShowInterstitial();
    world.network().CloseNow();
    const std::vector<double> requests = world.RunForTiming(kInterstitialLoad, 10);
    // The reload after the close and its retry. A counter kept per ad unit would see a first
    // failure here and wait 2 seconds instead of 4.
    ASSERT_EQ(requests.size(), 2u);
    ExpectWaits(WaitsAfterFailures(requests), {4});
}

TEST_F(FullScreenAdsTest, ADisplayFailureReloadsAtOnceAndGrantsNothing) {
    LaunchLoaded();
    world.network().ScriptDisplayFailure(AdFormat::Interstitial);
    world.network().ScriptDisplayFailure(AdFormat::Rewarded);
    // The reloads fail once, so the back-off after them shows what the display failure counted.
    world.network().ScriptLoad(AdFormat::Interstitial, LoadOutcome::Fail(AdErrorCode::NoFill));
    world.network().ScriptLoad(AdFormat::Rewarded, LoadOutcome::Fail(AdErrorCode::NoFill));
    int rewards = 0;
    // The launch has already logged loads, so the checks below count from these baselines.
    const std::size_t interstitialLoads = world.log().Count(kInterstitialLoad);
    const std::size_t rewardedLoads = world.log().Count(kRewardedLoad);

    manager->ShowInterstitial();
    manager->ShowRewardedVideo([&] { ++rewards; });
    // Both display failures are reported by the end of this frame, and the reloads have to be
    // requested within it too.
    world.Frame();
    EXPECT_EQ(world.log().Count(kInterstitialLoad), interstitialLoads + 1) << "in the frame of the failure";
    EXPECT_EQ(world.log().Count(kRewardedLoad), rewardedLoads + 1);
    EXPECT_FALSE(OnScreen());
    // A display failure is not a failed load: the failed reload waits the first back-off, 2 s.
    world.RunFor(AdTestWorld::kLoadLatency + 3);
    // The second extra request is the retry of the failed reload. The 3 seconds allowed after that
    // failure cover a wait of 2 but not one of 4, which is what a counted display failure would
    // have led to.
    EXPECT_EQ(world.log().Count(kInterstitialLoad), interstitialLoads + 2);
    EXPECT_EQ(world.log().Count(kRewardedLoad), rewardedLoads + 2);
    // Lets the retried loads fill, and gives a wrongly granted reward or an app-open ad time to
    // turn up.
    world.RunFor(10);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(world.log().Count("Showing app open ad Admob."), 0u);
    EXPECT_TRUE(InterstitialReady());
    EXPECT_TRUE(RewardedReady());
}

TEST_F(FullScreenAdsTest, TheRewardGoesToTheLatestCallbackOncePerRewardEvent) {
    Launch();
    int first = 0;
    int second = 0;
    manager->ShowRewardedVideo([&] { ++first; });  // nothing ready yet
    ASSERT_TRUE(world.RunUntil([&] { return RewardedReady(); }, 5));
    // Replaces the callback left by the refused call above, which therefore gets nothing from this
    // video.
    manager->ShowRewardedVideo([&] { ++second; });
    EXPECT_EQ(OnScreen(), AdFormat::Rewarded);
    EXPECT_FALSE(AppOpenAllowed());
    world.network().WatchToEnd();
    world.RunFor(1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    // The callback is kept: another reward event calls it again.
    world.mediation().rewardedEvents.onAdReceivedReward.Raise(manager->RewardedAdUnitId, {"coins", 1}, {});
    EXPECT_EQ(second, 2);
    EXPECT_EQ(first, 0);
}

TEST_F(FullScreenAdsTest, ACallWhileTheVideoPlaysReplacesTheCallbackThoughNothingIsShown) {
    LaunchLoaded();
    int first = 0;
    int second = 0;
    manager->ShowRewardedVideo([&] { ++first; });
    ASSERT_EQ(OnScreen(), AdFormat::Rewarded);
    ASSERT_FALSE(RewardedReady()) << "the playing video is used up";
    // The callback is stored even though no ad is ready. The reward goes to whichever callback is
    // stored when the event arrives, not to the one that came with the playing video.
    manager->ShowRewardedVideo([&] { ++second; });
    world.network().WatchToEnd();
    world.RunFor(1);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(FullScreenAdsTest, ARewardThatStartsTheNextVideoGrantsOnceAndHandsOverToTheNextCallback) {
    LaunchLoaded();
    std::vector<std::string> grants;
    const AdmobAdsManager::RewardUserDelegate next = [&] { grants.push_back("second step"); };
    // Like a ladder step: asks for the next video from inside its own reward, then grants.
    manager->ShowRewardedVideo([&, label = std::string("first ladder step")] {
        // This replaces the stored callback while that very callback is running. The captured
        // label is read on the next line, so the running callback and its captures have to outlive
        // the replacement.
        manager->ShowRewardedVideo(next);
        grants.push_back(label);
    });
    world.network().WatchToEnd();
    world.RunFor(1);
    // The new callback must not be run by the reward event that installed it; it waits for the
    // next one, raised below.
    EXPECT_EQ(grants, (std::vector<std::string>{"first ladder step"}));

    world.mediation().rewardedEvents.onAdReceivedReward.Raise(manager->RewardedAdUnitId, {"coins", 1}, {});
    EXPECT_EQ(grants, (std::vector<std::string>{"first ladder step", "second step"}));
}

TEST_F(FullScreenAdsTest, AnInterstitialThatFailsToDisplayIsCountedAndLeavesAppOpenOff) {
    LaunchLoaded();
    InterCount.Write(store(), 0);
    world.network().ScriptDisplayFailure(AdFormat::Interstitial);
    manager->ShowInterstitial();
    // Well beyond the three seconds after which a close would allow app-open ads again, so a
    // refusal below is not a matter of timing.
    world.RunFor(10);
    EXPECT_FALSE(OnScreen());
    EXPECT_EQ(InterCount.Read(store()), 1) << "counted when the show is asked for";
    EXPECT_FALSE(AppOpenAllowed()) << "only a close re-allows app-open ads";
    // The refused return just above must not have put an ad up either.
    EXPECT_FALSE(OnScreen());
}

TEST_F(FullScreenAdsTest, ARewardedVideoClosedEarlyGrantsNothingReloadsAndReallowsAppOpenAfterThreeSeconds) {
    LaunchLoaded();
    int rewards = 0;
    manager->ShowRewardedVideo([&] { ++rewards; });
    EXPECT_FALSE(AppOpenAllowed());
    world.RunFor(1);
    const std::size_t loads = world.log().Count(kRewardedLoad);
    world.network().CloseNow();
    world.Frame();
    EXPECT_EQ(world.log().Count(kRewardedLoad), loads + 1);
    // Taken one frame after the close, which the tolerance of two frames below allows for.
    const double closedAt = world.time().time;
    // Each poll is a return to the game. Refused ones leave no trace, and the first one allowed
    // shows the app-open ad that the log count below finds.
    EXPECT_TRUE(world.RunUntil([&] { return AppOpenAllowed(); }, 5));
    EXPECT_NEAR(world.time().time - closedAt, 3, 2 * kFrame);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(world.log().Count("Showing app open ad Admob."), 1u)
        << "a rewarded close shows no app-open ad: only the return did";
}

TEST_F(FullScreenAdsTest, AnInterstitialCloseShowsAHeldFreshAppOpenAdAndARewardedCloseDoesNot) {
    LaunchLoaded();
    // Makes sure an app-open ad is held; without one the rewarded half of the test would pass for
    // the wrong reason.
    ASSERT_EQ(world.network().filledCount(AdFormat::AppOpen), 1);

    manager->ShowRewardedVideo([] {});
    world.network().CloseNow();
    world.RunFor(0.5);
    EXPECT_FALSE(OnScreen());
    EXPECT_EQ(world.log().Count("Loading app open ad."), 1u) << "only the first request";

    manager->ShowInterstitial();
    world.network().CloseNow();
    // The ad follows the close within a frame, without the three-second wait that returns have
    // after a rewarded close.
    world.Frame();
    EXPECT_EQ(OnScreen(), AdFormat::AppOpen);
    EXPECT_EQ(world.log().Count("Showing app open ad Admob."), 1u);
}

TEST_F(FullScreenAdsTest, AnInterstitialCloseWithoutAHeldAdRequestsOneUnlessAppOpenIsOff) {
    struct Case {
        bool enableAppOpen;
        bool online;
        std::size_t requests;
    };
    // Only the first case may request. The second has app-open ads turned off, and the third has
    // them on but is offline at the close.
    for (const Case c : {Case{true, true, 1}, Case{false, true, 0}, Case{true, false, 0}}) {
        AdTestWorld fresh;
        // Fails the launch's own app-open load, so that no ad is held when the interstitial
        // closes.
        fresh.network().ScriptLoad(AdFormat::AppOpen, LoadOutcome::Fail(AdErrorCode::NoFill));
        AdmobAdsManager* m = fresh.LoadSceneWithAdManager(
            AdTestWorld::kCityScene, [&](AdmobAdsManager& a) { a.Enable_AppOpen = c.enableAppOpen; });
        ASSERT_NE(m, nullptr);
        fresh.RunFor(3);
        const std::size_t before = fresh.log().Count("Loading app open ad.");
        m->ShowInterstitial();
        // The connection changes only once the interstitial is up, so the show works in each case
        // and just the close meets the missing network.
        fresh.SetOnline(c.online);
        fresh.network().CloseNow();
        fresh.RunFor(0.5);
        EXPECT_EQ(fresh.log().Count("Loading app open ad.") - before, c.requests)
            << c.enableAppOpen << " " << c.online;
    }
}

TEST_F(FullScreenAdsTest, AnInterstitialClosedFromThePausePanelKeepsAppOpenOffUntilPlayResumes) {
    // No app-open ad follows the close, so only the interstitial's own delay re-allows them.
    LaunchLoaded([](AdmobAdsManager& m) { m.Enable_AppOpen = false; });
    // Makes the reload after the close fail, which leaves a 2 second retry pending while the game
    // is paused.
    world.network().ScriptLoad(AdFormat::Interstitial, LoadOutcome::Fail(AdErrorCode::NoFill));
    // Stops game time while the world keeps running frames, as a pause panel does.
    engine::Time::SetTimeScale(0);
    manager->ShowInterstitial();
    world.network().CloseNow();
    world.RunFor(1);
    // Turned on only now, after the close, so that a return tells whether app-open ads are allowed.
    manager->Enable_AppOpen = true;
    const std::size_t loads = world.log().Count(kInterstitialLoad);
    world.RunFor(30);
    EXPECT_FALSE(AppOpenAllowed()) << "game time stands still";
    EXPECT_EQ(world.log().Count(kInterstitialLoad), loads) << "the back-off reload waits too";

    engine::Time::SetTimeScale(1);
    // 2.9 seconds and then 0.2 more bracket the three-second delay, counted from the moment play
    // resumes because none of it ran during the pause.
    world.RunFor(2.9);
    EXPECT_FALSE(AppOpenAllowed());
    world.RunFor(0.2);
    EXPECT_TRUE(AppOpenAllowed());
    EXPECT_EQ(world.log().Count(kInterstitialLoad), loads + 1) << "2 s of play after the failure";
}

}  // namespace

namespace {

TEST(RewardCallbackTest, ACallbackOfAnEarlierManagerNeverRunsForANewOne) {
    // Lives outside both worlds, so a late call of the old callback would still be counted.
    int earlier = 0;
    {
        AdTestWorld world;
        AdmobAdsManager* manager = world.LoadSceneWithAdManager(AdTestWorld::kCityScene);
        ASSERT_NE(manager, nullptr);
        // Leaves a callback stored and unpaid when this world and its manager are destroyed at the
        // closing brace.
        manager->ShowRewardedVideo([&] { ++earlier; });
    }
    AdTestWorld world;
    AdmobAdsManager* manager = world.LoadSceneWithAdManager(AdTestWorld::kCityScene);
    ASSERT_NE(manager, nullptr);
    world.RunFor(1);
    // This manager was never given a callback, so the event must call nothing. A callback kept in
    // static storage would survive the first world and run here.
    world.mediation().rewardedEvents.onAdReceivedReward.Raise(manager->RewardedAdUnitId, {"coins", 1}, {});
    EXPECT_EQ(earlier, 0);
}

}  // namespace

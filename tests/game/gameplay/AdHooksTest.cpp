/*
 * Checks when the game shows its ads and what they pay: the interstitial sequence with its loading
 * overlay, the 90-second periodic interstitial, rewarded videos, and the hiding of the medium
 * banner. AdCity starts an ad manager in a splash scene, waits for both ads to load and then loads
 * a city; tests drive the game manager and observe the simulated network, the saved balance and
 * the log. Many checks sit a little before and after an expected moment, so the order and length
 * of the waits matter. The last test runs the sequences in a city without an ad manager.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>

#include "engine/core/Time.h"
#include "game/ads/AdmobAdsManager.h"
#include "game/progress/SavedKeys.h"
#include "tests/game/gameplay/CityFixture.h"
#include "tests/support/AdTestWorld.h"

namespace {

using citytest::City;
using citytest::CityOptions;
using game::AdmobAdsManager;
using game::MissionType;
using testing_support::AdTestWorld;
namespace keys = game::SavedKeys;

// These must match the log text exactly, as the tests count them to see banner requests. Launch()
// turns Debug_On on while the ad manager is being set up.
constexpr const char* kShowMediumBanner = "--> Show Medium Banner";
constexpr const char* kHideMediumBanner = "--> Hide Medium Banner";

// The ad manager wakes in the splash and survives into the city with both full-screen ads loaded.
struct AdCity {
    // The store reference is bound to this world and the city is built on it, so the world is
    // declared first; it is then created before them and destroyed after them.
    AdTestWorld world;
    engine::SettingsStore& store = world.platform().settings;
    AdmobAdsManager* ads = nullptr;
    std::unique_ptr<City> city;

    // The order matters: the manager is created first, then both ads are loaded, and the city
    // comes last so that its timers start with the ads ready. The options are moved into the city.
    void Launch(CityOptions options = {}) {
        ads = world.LoadSceneWithAdManager(AdTestWorld::kSplashScene,
                                           [](AdmobAdsManager& m) { m.Debug_On = true; });
        ASSERT_NE(ads, nullptr);
        ASSERT_TRUE(world.RunUntil([&] { return InterstitialReady() && RewardedReady(); }, 5));
        city = std::make_unique<City>(world, std::move(options));
        city->Load();
    }
    bool InterstitialReady() { return world.mediation().IsInterstitialReady(ads->InterstitialAdUnitId); }
    bool RewardedReady() { return world.mediation().IsRewardedAdReady(ads->RewardedAdUnitId); }
    bool InterstitialOnScreen() {
        return world.network().showingFormat() == packages::ads::AdFormat::Interstitial;
    }
    int InterstitialsShown() {
        // "InterCount" runs 1, 2, 0: good for up to two shows from 0.
        return keys::InterCount.Read(store);
    }
    // Taps the button of a rewarded video worth `coins`; the ad on screen a frame later.
    std::optional<packages::ads::AdFormat> ClickRewardedVideo(int coins) {
        gm().OnClickRewardedVideo(coins);
        world.Frame();
        return world.network().showingFormat();
    }
    // Closes the ad on screen at once, as a player tapping it away would, so the next one loads.
    void CloseAd() {
        world.network().CloseNow();
        world.Frame();
    }
    game::GameManager& gm() { return city->game(); }
    // Offers far apart, so that only the interstitials play.
    static CityOptions NoOffers() {
        // 1000 s of game time outlasts the longest run that uses this, which ends shortly after
        // 270 s.
        return CityOptions{.configureGame = [](game::GameManager& g) { g.autoMissionInterval = 1000; }};
    }
};

// Combines the gtest fixture with the helpers. AdCity stays a type of its own so that a plain TEST
// can create one per case.
struct AdHooks : ::testing::Test, AdCity {};

// One sequence on real time: the overlay and the flag go on at 0 s, the ad comes at 2.5 s, the
// overlay goes at 3 s and the flag clears at 3.3 s. The waits add up to checks at 2.4, 2.6, 2.9,
// 3.1 and 3.4 s. Neither the slow motion nor the pause at 1 s shifts these moments.
TEST_F(AdHooks, TheInterstitialSequenceRunsOnRealTimeAndDropsRequestsWhileItRuns) {
    Launch(NoOffers());
    gm().LevelCompleted();  // slow motion: game time runs at a tenth
    EXPECT_TRUE(gm().isAdShowing);
    EXPECT_TRUE(gm().loadingPanel->activeSelf());
    world.RunFor(1);
    gm().Pause(true);  // within 3.3 s: its request is dropped, its panels still open
    EXPECT_TRUE(gm().pausePanel->activeSelf());
    EXPECT_TRUE(gm().loadingPanel->activeSelf());

    world.RunFor(1.4);
    EXPECT_FALSE(InterstitialOnScreen()) << "2.4 s real time in";
    world.RunFor(0.2);
    EXPECT_TRUE(InterstitialOnScreen()) << "2.6 s real time in, though the game is paused";
    EXPECT_EQ(InterstitialsShown(), 1);
    world.RunFor(0.3);
    EXPECT_TRUE(gm().loadingPanel->activeSelf()) << "2.9 s";
    // Counted shortly before the sequence ends, so that a banner logged when the pause panel
    // opened is not taken for the one shown at the end.
    const std::size_t bannersBefore = world.log().Count(kShowMediumBanner);
    world.RunFor(0.2);
    EXPECT_FALSE(gm().loadingPanel->activeSelf()) << "3.1 s: the overlay went at 3 s";
    EXPECT_TRUE(gm().isAdShowing);
    world.RunFor(0.3);
    EXPECT_FALSE(gm().isAdShowing) << "3.4 s";
    EXPECT_EQ(world.log().Count(kShowMediumBanner), bannersBefore + 1) << "the pause panel is still open";
    // The ad is closed and more time than a whole sequence is left, so a queued request would have
    // had the chance to show a second ad.
    CloseAd();
    world.RunFor(5);
    EXPECT_EQ(InterstitialsShown(), 1) << "the pause's request was dropped, not queued";
}

TEST_F(AdHooks, AResumedGameShowsNoBannerAfterTheSequence) {
    Launch(NoOffers());
    gm().Pause(true);
    world.RunFor(1);
    // Resuming 1 s into the sequence takes the overlay away at once. The sequence would end at 3.3
    // s and the test runs on to 4 s, so the unchanged count shows that no banner is requested at
    // its end once the pause panel is closed.
    gm().Pause(false);
    EXPECT_FALSE(gm().loadingPanel->activeSelf());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1);
    const std::size_t bannersBefore = world.log().Count(kShowMediumBanner);
    world.RunFor(3);
    EXPECT_EQ(world.log().Count(kShowMediumBanner), bannersBefore);
}

// The manager starts with the city; a game state is set up 85 s in, and the periodic request
// falls at 90 s.
TEST(PeriodicInterstitial, ComesEveryNinetyRealSecondsUnlessPausedSlowedOrAnOfferIsPending) {
    struct Case {
        const char* name;
        float offerInterval;                           // seconds of game time
        std::function<void(game::GameManager&)> at85;  // what the player does 85 s in
        int shownAt90;
    };
    const Case cases[] = {
        {"free roam", 1000, [](game::GameManager&) {}, 1},
        {"paused", 1000, [](game::GameManager& g) { g.Pause(true); }, 0},
        {"slowed behind the completion panel", 1000, [](game::GameManager& g) { g.LevelCompleted(); }, 0},
        {"an offer pending from 85 s to 95 s", 85, [](game::GameManager&) {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world and city for each case, so that its 85 s are counted from a fresh start of
        // the period.
        AdCity t;
        t.Launch(CityOptions{
            .configureGame = [&](game::GameManager& g) { g.autoMissionInterval = c.offerInterval; }});
        t.world.RunFor(85);
        EXPECT_EQ(t.InterstitialsShown(), 0) << "nothing before the first full period";
        c.at85(t.gm());
        t.world.RunFor(2.7);
        if (t.InterstitialOnScreen()) t.CloseAd();  // the pause's or the level end's own request
        // A pause or level end at 85 s brings its own ad at 87.5 s, closed above at 87.7 s. Taking
        // the count here leaves that ad out, so the difference covers just the time from 87.7 s to
        // 91.7 s, with the periodic moment at 90 s inside it.
        const int before = t.InterstitialsShown();
        t.world.RunFor(4);  // to 91.7 s
        EXPECT_EQ(t.InterstitialsShown() - before, c.shownAt90);
        // Just the last case has an offer due at 85 s, and at 91.7 s it is still pending.
        EXPECT_EQ(t.gm().isAutoMissionShowing, c.offerInterval == 85);
    }
}

TEST_F(AdHooks, ThePeriodKeepsItsPhaseOverOtherInterstitialsAndASkippedOneIsNotMadeUp) {
    Launch(NoOffers());
    // Runs the world until an interstitial is showing and returns true at once, or returns false
    // when the time is up. The later waits subtract the approximate time already spent, such as
    // 52.6 s after an ad that came at 52.5 s.
    const auto onScreenWithin = [&](double seconds) {
        return world.RunUntil([&] { return InterstitialOnScreen(); }, seconds);
    };
    world.RunFor(50);
    gm().ShowInterstitialCall();  // on screen 52.5 s in
    ASSERT_TRUE(onScreenWithin(2.6));
    CloseAd();
    EXPECT_FALSE(onScreenWithin(89.8 - 52.6)) << "the period is not restarted by that one";
    EXPECT_TRUE(onScreenWithin(0.4)) << "90 s";
    CloseAd();

    // The periodic moments are 90, 180 and 270 s after the start. The pause at 175 s covers the
    // second, and its own ad is closed first so that it cannot be mistaken for a periodic one.
    // After resuming at 185 s the next ad is the one at 270 s: neither a late replacement nor one
    // 90 s after the pause.
    world.RunFor(175 - 90.1);
    gm().Pause(true);  // the pause's own, on screen 177.5 s in
    ASSERT_TRUE(onScreenWithin(2.6));
    CloseAd();
    world.RunFor(185 - 177.6);
    gm().Pause(false);  // the 180 s one was skipped while paused
    EXPECT_FALSE(onScreenWithin(269.8 - 185)) << "nothing made up after the pause";
    EXPECT_TRUE(onScreenWithin(0.4)) << "270 s";
}

TEST_F(AdHooks, ARewardedVideoWatchedToTheEndGrantsItsCoinsOnceAndOneClosedEarlyGrantsNothing) {
    Launch(NoOffers());
    keys::Cash.Write(store, 20);
    ASSERT_EQ(ClickRewardedVideo(150), packages::ads::AdFormat::Rewarded);
    world.network().WatchToEnd();
    world.RunFor(1);
    EXPECT_EQ(keys::Cash.Read(store), 170);
    // The extra 5 s would reveal a second payment: 20 + 150 is 170, and another grant would make
    // it 320.
    world.RunFor(5);
    EXPECT_EQ(keys::Cash.Read(store), 170) << "granted once";

    ASSERT_TRUE(world.RunUntil([&] { return RewardedReady(); }, 5));
    ASSERT_EQ(ClickRewardedVideo(150), packages::ads::AdFormat::Rewarded);
    world.network().CloseNow();
    world.Frame();
    // With no video ready the click is dropped. The check 3 s later shows that it is not kept and
    // answered once time has passed.
    gm().OnClickRewardedVideo(150);  // the next video is still loading
    EXPECT_FALSE(world.network().IsShowingFullScreenAd());
    world.RunFor(3);
    EXPECT_FALSE(world.network().IsShowingFullScreenAd());
    EXPECT_EQ(keys::Cash.Read(store), 170);
}

// The key is absent at first, not zero, so the first grant has to create it: 75 is stored, and the
// next 25 make 100.
TEST_F(AdHooks, AGrantAddsToTheStoredBalanceOrStartsItWhenAbsent) {
    Launch(NoOffers());
    EXPECT_FALSE(store.HasKey("Cash"));
    gm().RewardGranted(75);
    EXPECT_EQ(keys::Cash.Read(store), 75);
    gm().RewardGranted(25);
    EXPECT_EQ(keys::Cash.Read(store), 100);
}

TEST_F(AdHooks, ARewardEarnedAfterTheCityWasReloadedStillReachesTheBalance) {
    Launch(NoOffers());
    keys::Cash.Write(store, 20);
    ASSERT_EQ(ClickRewardedVideo(150), packages::ads::AdFormat::Rewarded);
    // The city is reloaded while the video is on screen, so the manager that asked for the video
    // is replaced before the reward arrives. The build count confirms the reload, and the 150
    // coins must still be added to the stored 20.
    gm().RestartGame();
    world.Frames(2);
    ASSERT_EQ(city->cityBuilds(), 2) << "a new city with a new manager";
    world.network().WatchToEnd();
    world.RunFor(1);
    EXPECT_EQ(keys::Cash.Read(store), 170);
}

// 2147483600 + 150 is 103 more than a 32-bit signed balance can hold, so the grant stops at the
// maximum.
TEST_F(AdHooks, AVideoRewardOnABalanceNearTheLimitStopsAtTheLimit) {
    Launch(NoOffers());
    keys::Cash.Write(store, 2147483600);
    ASSERT_EQ(ClickRewardedVideo(150), packages::ads::AdFormat::Rewarded);
    world.network().WatchToEnd();
    world.RunFor(1);
    EXPECT_EQ(keys::Cash.Read(store), std::numeric_limits<std::int32_t>::max());
}

TEST_F(AdHooks, AGrantIsHeldToTheRangeOfTheStoredBalance) {
    struct Case {
        std::int32_t balance;
        std::int32_t amount;
        std::int32_t after;
    };
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    // Amounts may be negative. kMax - 1 + 5 is 4 too high and is held at kMax, and kMin + 1 - 5 is
    // 4 too low and is held at kMin. kMax + kMin is -1, which is in range and must come out exact
    // even though both operands are extremes.
    const Case cases[] = {
        {20, -5, 15}, {kMax - 1, 5, kMax}, {kMax, kMax, kMax}, {kMin + 1, -5, kMin}, {kMax, kMin, -1},
    };
    Launch(NoOffers());
    for (const Case& c : cases) {
        keys::Cash.Write(store, c.balance);
        gm().RewardGranted(c.amount);
        EXPECT_EQ(keys::Cash.Read(store), c.after) << c.balance << " + " << c.amount;
    }
}

TEST_F(AdHooks,
       ASpawnedLevelHidesTheMediumBannerAtOnceAtTheEndOfTheFrameAndAfterTwoPointThreeSecondsOfGameTime) {
    Launch(NoOffers());
    // Taken before the mission panel opens, so opening the panel and starting the mission together
    // may add just one hide.
    const std::size_t before = world.log().Count(kHideMediumBanner);
    gm().OpenMissionPanel(MissionType::Parkour);
    gm().StartMission();
    EXPECT_EQ(world.log().Count(kHideMediumBanner), before + 1);
    world.Frame();
    EXPECT_EQ(world.log().Count(kHideMediumBanner), before + 2);
    gm().Pause(true);
    world.RunFor(5);
    EXPECT_EQ(world.log().Count(kHideMediumBanner), before + 2) << "the delayed hide waits on game time";
    gm().Pause(false);
    // The 5 s of pause do not count towards the delay. The frame before the pause and these 2.2 s
    // stay just short of 2.3 s, and the next 0.2 s pass it.
    world.RunFor(2.2);
    EXPECT_EQ(world.log().Count(kHideMediumBanner), before + 2);
    world.RunFor(0.2);
    EXPECT_EQ(world.log().Count(kHideMediumBanner), before + 3);
}

}  // namespace

namespace {

// Without an ad manager both sequences still hold the overlay and the flag, on real time: the
// game is stopped throughout.
TEST(InterstitialSequencesWithoutAds, HoldTheOverlayAndTheFlagForTheirRealTimeLengths) {
    struct Case {
        const char* sequence;
        void (game::GameManager::*start)();
        // With 0 the comparison at < overlayUntil is false at every sample, so the overlay is
        // expected to stay hidden throughout.
        double overlayUntil;  // real-time seconds; 0: never shown
        double flagUntil;
    };
    const Case cases[] = {
        {"with the loading overlay", &game::GameManager::ShowInterstitialCall, 3.0, 3.3},
        {"without it", &game::GameManager::ShowInterstitialNoLoading, 0, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sequence);
        testing_support::TestWorld world;
        City city(world);
        city.Load();
        game::GameManager& gm = city.game();
        engine::Time::SetTimeScale(0);
        (gm.*c.start)();
        (gm.*c.start)();  // dropped while the first runs
        // RunFor() takes a duration while the samples are moments since the start, so runTo()
        // keeps the time reached so far and runs just the difference.
        double t = 0;
        const auto runTo = [&](double until) {
            world.RunFor(until - t);
            t = until;
        };
        // The samples lie on both sides of the ends at 2.0, 3.0 and 3.3 s: 1.9 and 2.1, 2.9 and
        // 3.1, 3.2 and 3.4. The same list serves both sequences.
        for (const double at : {0.1, 1.9, 2.1, 2.9, 3.1, 3.2, 3.4}) {
            runTo(at);
            EXPECT_EQ(gm.loadingPanel->activeSelf(), at < c.overlayUntil) << at << " s";
            EXPECT_EQ(gm.isAdShowing, at < c.flagUntil) << at << " s";
        }
    }
}

}  // namespace

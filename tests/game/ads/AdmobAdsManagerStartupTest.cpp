/*
 * Drives an ad manager through simulated game time and checks what its start-up asks of the ad,
 * mediation and consent services. Each test builds an AdTestWorld, loads a scene holding a
 * manager, runs the clock forward and reads the outcome from log lines, live banners and recorded
 * requests. Times are counted from the start of the world, with the poll due at 1, 6, 11, 16
 * seconds and so on, so expected times carry on across successive runs in one test. The consent
 * tests share a fixture whose Launch loads the splash and runs two seconds, so whatever should
 * influence the launch has to be set before it is called.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Screen.h"
#include "game/ads/AdmobAdsManager.h"
#include "tests/support/AdTestWorld.h"
#include "tests/support/ReflectedFields.h"

namespace {

using game::AdmobAdsManager;
using packages::ads::ConsentStatus;
using packages::ads::ConsentStep;
using packages::ads::DebugGeography;
using testing_support::AdTestWorld;

constexpr double kFrame = AdTestWorld::kFrame;

// Game times, each matched to within one frame.
void ExpectTimes(const std::vector<double>& actual, const std::vector<double>& expected) {
    // The fatal check leaves this helper on a length mismatch, so the loop cannot index past the
    // end of actual. It does not end the calling test.
    ASSERT_EQ(actual.size(), expected.size());
    // The extra 1e-9 absorbs rounding when an event lands a whole frame away, for example at 6 +
    // kFrame where 6 is expected. The index is printed to show which time was off.
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], kFrame + 1e-9) << i;
}

// The units of the live banners, in the order they were requested.
std::vector<std::string> LiveBannerUnits(AdTestWorld& world) {
    std::vector<std::string> units;
    for (const auto& banner : world.mobileAds().Banners()) units.push_back(banner->adUnitId());
    return units;
}

TEST(AdmobAdsManagerStartupTest, ASecondManagerIsDestroyedWhenItWakesAndStartsNothing) {
    AdTestWorld world;
    AdmobAdsManager* first = world.LoadSceneWithAdManager(AdTestWorld::kSplashScene);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(AdmobAdsManager::Instance.get(), first);
    world.RunFor(2);
    // Taken before the second load, because the first manager has already loaded its ads by now
    // and only a rise would point to the duplicate.
    const std::size_t loadsBefore = world.log().Count("Load All Ads");

    // Null means that the manager placed in the menu scene did not outlive its own wake-up.
    EXPECT_EQ(world.LoadSceneWithAdManager(AdTestWorld::kMenuScene), nullptr);
    EXPECT_EQ(AdmobAdsManager::Instance.get(), first) << "the first survives the load and stays the one";
    EXPECT_EQ(engine::GameObject::Find("AdmobAdsManager"), &first->gameObject());

    // One poll, one start-up: the duplicate asked for nothing.
    ExpectTimes(world.RunForTiming("SDK_Intialized with Ads", 20), {6});
    EXPECT_EQ(world.log().Count("Load All Ads"), loadsBefore);
    // The line is written at a manager's first start with Debug_On off, so a count of one means
    // only one manager got that far.
    EXPECT_EQ(world.log().Count("LogFalse"), 1u);
}

// Stands for the splash's own components, placed after the manager in the first scene.
class Neighbour : public engine::Behaviour {
public:
    void Awake() override { ++awakened; }
    void Start() override { ++started; }
    int awakened = 0;
    int started = 0;
};

// The manager leaves the scene while that scene is still waking its objects. The neighbour placed
// right after it would be the one skipped if the change upset the walk over the roots.
TEST(AdmobAdsManagerStartupTest, TheObjectsAfterTheManagerStillWakeAndStart) {
    AdTestWorld world;
    Neighbour* neighbour = nullptr;
    world.LoadScene(AdTestWorld::kSplashScene, [&](engine::Scene&) {
        AdTestWorld::AddAdManager();
        neighbour = &engine::GameObject::Create("Privacy").AddComponent<Neighbour>();
    });
    world.Frame();
    ASSERT_NE(neighbour, nullptr);
    EXPECT_EQ(neighbour->awakened, 1);
    EXPECT_EQ(neighbour->started, 1);
    // Privacy is a root object too, so a count of one shows that the manager moved to the
    // persistent scene without it.
    EXPECT_EQ(world.engine().scenes().persistentScene().roots().size(), 1u);
}

TEST(AdmobAdsManagerStartupTest, LaunchWithANetworkRequestsTheDefaultAdsAndStopsThePollOutsideTheSplash) {
    AdTestWorld world;
    AdmobAdsManager* manager = world.LoadSceneWithAdManager(AdTestWorld::kSplashScene);
    ASSERT_NE(manager, nullptr);

    // The ads are requested when initialisation completes, kInitLatency after launch, and not on
    // the first frame.
    ExpectTimes(world.RunForTiming("Load All Ads", 1), {AdTestWorld::kInitLatency});
    EXPECT_EQ(LiveBannerUnits(world),
              (std::vector<std::string>{manager->MainBannerId, manager->MainMediumBannerId}))
        << "the adaptive and the medium banner only";
    EXPECT_EQ(world.log().Count("Loading app open ad."), 1u);

    // The poll does nothing while the splash is the active scene.
    EXPECT_TRUE(world.RunForTiming("SDK_Intialized with Ads", 11).empty());
    world.LoadEmptyScene(AdTestWorld::kMenuScene);
    // The clock stands at 12 seconds, so the next poll is due at 16. The run goes on to 42
    // seconds, and the single time shows that the poll ended there instead of repeating at 21.
    ExpectTimes(world.RunForTiming("SDK_Intialized with Ads", 30), {16});
    // The retry line belongs to polls that find the SDK not started, and here it was up from the
    // first second.
    EXPECT_EQ(world.log().Count("Intilize Call "), 0u);
    EXPECT_EQ(world.log().Count("Load All Ads"), 1u);
}

TEST(AdmobAdsManagerStartupTest, WithoutANetworkThePollRetriesOutsideTheSplashUntilTheNetworkReturns) {
    AdTestWorld world;
    world.SetOnline(false);
    AdmobAdsManager* manager = world.LoadSceneWithAdManager(AdTestWorld::kSplashScene);
    ASSERT_NE(manager, nullptr);

    // The run covers the polls due at 1, 6 and 11 seconds. They pass silently because the splash
    // is active, even though the SDK still needs a retry.
    EXPECT_TRUE(world.RunForTiming("Intilize Call ", 12.5).empty());
    EXPECT_TRUE(world.mobileAds().Banners().empty());
    EXPECT_EQ(world.log().Count("Load All Ads"), 0u);
    EXPECT_EQ(world.log().Count("Loading app open ad."), 0u);

    world.LoadEmptyScene(AdTestWorld::kMenuScene);
    // The clock goes from 12.5 to 27.5 seconds, which holds exactly these three polls. Each one
    // logs a retry, since a failed attempt does not end the polling.
    ExpectTimes(world.RunForTiming("Intilize Call ", 15), {16, 21, 26});
    EXPECT_EQ(world.log().Count("Load All Ads"), 0u);
    EXPECT_TRUE(world.mobileAds().Banners().empty());

    // The poll at 26 seconds has passed, so nothing notices the network before the one at 31.
    world.SetOnline(true);
    // The next poll's request completes with a network one update later; the poll after it stops.
    ExpectTimes(world.RunForTiming("Load All Ads", 5), {31 + kFrame});
    EXPECT_EQ(LiveBannerUnits(world),
              (std::vector<std::string>{manager->MainBannerId, manager->MainMediumBannerId}));
    ExpectTimes(world.RunForTiming("SDK_Intialized with Ads", 20), {36});
    // The four retries are those at 16, 21, 26 and 31 seconds. The poll at 36 finds the SDK up and
    // logs the other line.
    EXPECT_EQ(world.log().Count("Intilize Call "), 4u);
    EXPECT_EQ(world.log().Count("Load All Ads"), 1u);
}

// The poll waits on scaled game time. With a time scale of 0 the thirty seconds add nothing to its
// wait, so the retry due at 6 still comes at 6 on the game clock.
TEST(AdmobAdsManagerStartupTest, ThePollStandsStillWhileTheGameIsPaused) {
    AdTestWorld world;
    world.SetOnline(false);
    ASSERT_NE(world.LoadSceneWithAdManager(AdTestWorld::kMenuScene), nullptr);
    ExpectTimes(world.RunForTiming("Intilize Call ", 2), {1});
    engine::Time::SetTimeScale(0);
    EXPECT_TRUE(world.RunForTiming("Intilize Call ", 30).empty());
    engine::Time::SetTimeScale(1);
    // The game clock resumes at 2 seconds and reaches 7, which takes in the poll at 6 and no
    // other.
    ExpectTimes(world.RunForTiming("Intilize Call ", 5), {6});
}

TEST(AdmobAdsManagerStartupTest, EveryInitialisationThatFindsANetworkLoadsAllAdsAgain) {
    AdTestWorld world;
    AdmobAdsManager* manager = world.LoadSceneWithAdManager(AdTestWorld::kMenuScene);
    ASSERT_NE(manager, nullptr);
    world.RunFor(1);
    ASSERT_EQ(world.log().Count("Load All Ads"), 1u);
    ASSERT_EQ(world.mobileAds().Banners().size(), 2u);
    // A weak pointer, so that the test does not itself keep the old banner alive and can see the
    // manager let go of it.
    const std::weak_ptr<packages::ads::BannerView> firstBanner = world.mobileAds().Banners().front();

    // Two calls in a row, without waiting for the first to complete. Each completion loads the
    // ads, so the count goes from 1 to 3.
    manager->Intilize1();
    manager->Intilize1();
    world.RunFor(0.5);
    EXPECT_EQ(world.log().Count("Load All Ads"), 3u);
    EXPECT_EQ(world.log().Count("Loading app open ad."), 3u);
    EXPECT_TRUE(firstBanner.expired()) << "a new request replaces the slot's banner";
    // Still one banner for each of the two enabled slots, although each slot has been requested
    // three times.
    EXPECT_EQ(world.mobileAds().Banners().size(), 2u);

    // An initialisation that completes without a network must leave the count at 3.
    world.SetOnline(false);
    manager->Intilize1();
    world.RunFor(0.5);
    EXPECT_EQ(world.log().Count("Load All Ads"), 3u);
    // Never goes back to not started: the poll still finds the SDK up once a network returns.
    world.SetOnline(true);
    // The log is emptied so that the comparison below can demand exactly one line from the poll.
    world.log().Clear();
    // Called directly instead of waiting for the next scheduled poll, which keeps the log free of
    // other events.
    manager->checkIntilize();
    EXPECT_EQ(world.log().lines(), std::vector<std::string>{"SDK_Intialized with Ads"});
}

TEST(AdmobAdsManagerStartupTest, TheDelayedLoadAllAdsBeforeTheSdkIsReadyOnlyAllowsAppOpenAds) {
    AdTestWorld world;
    // Outside the splash, so that a return to the game shows whether app-open ads are allowed.
    ASSERT_NE(world.LoadSceneWithAdManager(AdTestWorld::kMenuScene), nullptr);
    // Asked before any frame has run, so the permission cannot come from the wake-up. After one
    // frame the answer changes while the SDK is still starting and no ad has been requested.
    EXPECT_FALSE(world.ReturnAsksForAppOpen());
    world.Frame();
    EXPECT_EQ(world.log().Count("Load All Ads"), 0u);
    EXPECT_TRUE(world.mobileAds().Banners().empty());
    EXPECT_EQ(world.log().Count("Loading app open ad."), 0u);
    EXPECT_TRUE(world.ReturnAsksForAppOpen());
}

TEST(AdmobAdsManagerStartupTest, WakeUpAsksForMainThreadEventsAndAnUndimmedScreen) {
    AdTestWorld world;
    ASSERT_NE(world.LoadSceneWithAdManager(AdTestWorld::kSplashScene), nullptr);
    // Both settings are read before the first frame, so they have to be made at wake-up and not at
    // first start.
    EXPECT_TRUE(world.mobileAds().raiseAdEventsOnMainThread());
    EXPECT_EQ(world.platform().screen.sleepTimeout, engine::Screen::NeverSleep);
}

TEST(AdmobAdsManagerStartupTest, FirstStartGivesTheKeyStartsMediationAndLogsTheVerboseFlag) {
    struct Case {
        bool debugOn;
        const char* line;
    };
    for (const Case c : {Case{false, "LogFalse"}, Case{true, "LogTrue"}}) {
        AdTestWorld world;
        // The flag is set through the callback because the manager reads it at its first start,
        // which comes with the first frame.
        AdmobAdsManager* manager = world.LoadSceneWithAdManager(
            AdTestWorld::kSplashScene, [&](AdmobAdsManager& m) { m.Debug_On = c.debugOn; });
        ASSERT_NE(manager, nullptr);
        EXPECT_FALSE(world.mediation().hasSdkKey()) << "given at first start, not at wake-up";
        world.Frame();
        EXPECT_TRUE(world.log().Contains(c.line)) << c.line;
        EXPECT_EQ(world.mediation().IsVerboseLoggingEnabled(), c.debugOn);
        EXPECT_TRUE(world.mediation().hasSdkKey());
        // Starting mediation only begins the work. It reports ready after kInitLatency, and the
        // extra frame in the run below covers rounding to whole frames.
        EXPECT_FALSE(world.mediation().IsInitialized());
        world.RunFor(AdTestWorld::kInitLatency + kFrame);
        EXPECT_TRUE(world.mediation().IsInitialized());
        // Interstitial and rewarded loading starts once mediation is ready.
        world.RunFor(AdTestWorld::kLoadLatency + kFrame);
        EXPECT_TRUE(world.mediation().IsInterstitialReady(manager->InterstitialAdUnitId));
        EXPECT_TRUE(world.mediation().IsRewardedAdReady(manager->RewardedAdUnitId));
        manager->ShowDebug();
        EXPECT_TRUE(world.mediation().IsMediationDebuggerShowing());
    }
}

TEST(AdmobAdsManagerStartupTest, TestModeSwapsInTheSampleUnitsForBannersAndAppOpenOnly) {
    struct Case {
        bool isTest;
        std::string banner;
        std::string appOpen;
    };
    // Built outside a world and never started, so it holds the identifiers as declared, before
    // test mode could replace them.
    const AdmobAdsManager defaults;
    const Case cases[] = {
        {true, "ca-app-pub-3940256099942544/6300978111", "ca-app-pub-3940256099942544/9257395921"},
        {false, defaults.MainBannerId, defaults.MainAdOpenId},
    };
    for (const Case& c : cases) {
        AdTestWorld world;
        AdmobAdsManager* manager =
            world.LoadSceneWithAdManager(AdTestWorld::kSplashScene, [&](AdmobAdsManager& m) {
                m.isTest = c.isTest;
                // Both small banners are off by default. Turning them on makes the manager request
                // all four slots, so the swap is checked for each.
                m.Enable_SmallBanner1 = true;
                m.Enable_SmallBanner2 = true;
            });
        ASSERT_NE(manager, nullptr);
        // Interstitial, rewarded and mediation identifiers stay the same in both modes, as the
        // swap covers only banners and app-open ads.
        EXPECT_EQ(manager->InterstitialAdUnitId, defaults.InterstitialAdUnitId);
        EXPECT_EQ(manager->RewardedAdUnitId, defaults.RewardedAdUnitId);
        EXPECT_EQ(manager->MaxSdkKey, defaults.MaxSdkKey);
        world.RunFor(1);
        // Adaptive, small 1, small 2, medium: the order LoadAllAds requests them in.
        const std::vector<std::string> banners =
            c.isTest ? std::vector<std::string>(4, c.banner)
                     : std::vector<std::string>{c.banner, defaults.MainBannerId2, defaults.MainBannerId3,
                                                defaults.MainMediumBannerId};
        // The request history and the live banners are compared with the same list, so each slot
        // was asked for once and its banner is still held.
        EXPECT_EQ(world.UnitsRequested(packages::ads::AdFormat::Banner), banners) << c.isTest;
        EXPECT_EQ(LiveBannerUnits(world), banners) << c.isTest;
        EXPECT_EQ(world.UnitsRequested(packages::ads::AdFormat::AppOpen), std::vector<std::string>{c.appOpen})
            << c.isTest;
        EXPECT_EQ(world.UnitsRequested(packages::ads::AdFormat::Interstitial),
                  std::vector<std::string>{defaults.InterstitialAdUnitId})
            << c.isTest;
    }
}

TEST(AdmobAdsManagerStartupTest, TheBuildGivesTheIdentifiersAndContentCannotSetThem) {
    const AdmobAdsManager manager;
    // Pointers to the members, so the loop reads the manager's own strings without copying them.
    for (const std::string* id :
         {&manager.MaxSdkKey, &manager.InterstitialAdUnitId, &manager.RewardedAdUnitId, &manager.MainBannerId,
          &manager.MainBannerId2, &manager.MainBannerId3, &manager.MainMediumBannerId, &manager.MainAdOpenId})
        EXPECT_FALSE(id->empty());
    // The reflected fields are the ones a scene file may set. An identifier that is not found
    // there can come only from the build.
    const engine::StructType& fields = engine::StructType::Of<AdmobAdsManager>();
    for (const char* name : {"MaxSdkKey", "InterstitialAdUnitId", "RewardedAdUnitId", "MainBannerId",
                             "MainBannerId2", "MainBannerId3", "MainMediumBannerId", "MainAdOpenId"})
        EXPECT_EQ(fields.Find(name), nullptr) << name;
    // The whole list is compared, in order, so adding, removing or moving a reflected field fails
    // here until the list is changed too.
    EXPECT_EQ(testing_support::FieldNames(fields),
              (std::vector<std::string>{"isTest", "Debug_On", "Enable_AdaptiveBanner", "Enable_SmallBanner1",
                                        "Enable_SmallBanner2", "Enable_MediumBanner", "Enable_AppOpen",
                                        "MainAppId"}));
}

// Content that leaves a field out gets these values, so changing one alters scenes that never
// mention it.
TEST(AdmobAdsManagerStartupTest, ADefaultManagerHoldsTheDeclaredDefaults) {
    const AdmobAdsManager manager;
    EXPECT_FALSE(manager.isTest);
    EXPECT_FALSE(manager.Debug_On);
    EXPECT_TRUE(manager.Enable_AdaptiveBanner);
    EXPECT_FALSE(manager.Enable_SmallBanner1);
    EXPECT_FALSE(manager.Enable_SmallBanner2);
    EXPECT_TRUE(manager.Enable_MediumBanner);
    EXPECT_TRUE(manager.Enable_AppOpen);
    EXPECT_TRUE(manager.MainAppId.empty());
}

class ConsentFlowTest : public ::testing::Test {
protected:
    // Two seconds are enough for the consent update, the form load and the showing of the form.
    // The result may be null, so callers assert on it before going on.
    AdmobAdsManager* Launch() {
        AdmobAdsManager* manager = world.LoadSceneWithAdManager(AdTestWorld::kSplashScene);
        world.RunFor(2);
        return manager;
    }

    AdTestWorld world;
};

TEST_F(ConsentFlowTest, TheRequestCarriesTheDebugSettings) {
    ASSERT_NE(Launch(), nullptr);
    const auto& parameters = world.consent().lastParameters();
    EXPECT_FALSE(parameters.tagForUnderAgeOfConsent);
    EXPECT_EQ(parameters.consentDebugSettings.debugGeography, DebugGeography::EEA);
    ASSERT_EQ(parameters.consentDebugSettings.testDeviceHashedIds.size(), 1u);
    const std::string& id = parameters.consentDebugSettings.testDeviceHashedIds[0];
    ASSERT_EQ(id.size(), 32u);
    // Accepts upper-case hexadecimal only, so a lower-case digit fails. The cast keeps isdigit
    // defined where char is signed and negative.
    for (char c : id)
        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F')) << id;
}

TEST_F(ConsentFlowTest, NoFormIsLoadedOrShownWhenNoneIsAvailable) {
    auto config = world.consent().config();
    config.formAvailable = false;
    // Configured before Launch, because the manager asks for consent during those two seconds.
    world.consent().Configure(config);
    AdmobAdsManager* manager = Launch();
    ASSERT_NE(manager, nullptr);
    EXPECT_FALSE(world.consent().IsFormShowing());
    EXPECT_EQ(world.consent().formsLoaded(), 0);
    EXPECT_TRUE(world.log().errors().empty());
}

TEST_F(ConsentFlowTest, TheFormIsShownWhileRequiredAndNotAgainOnceAnswered) {
    AdmobAdsManager* manager = Launch();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(world.consent().consentStatus(), ConsentStatus::Required);
    EXPECT_TRUE(world.consent().IsFormShowing());
    EXPECT_EQ(world.consent().formsLoaded(), 1);

    // Answering moves the status from Required to Obtained, and the manager reacts by loading the
    // next form without being told to.
    world.consent().AnswerForm();
    world.RunFor(2);
    // A fresh form is loaded after the answer, but not shown: consent is no longer required.
    EXPECT_EQ(world.consent().consentStatus(), ConsentStatus::Obtained);
    EXPECT_EQ(world.consent().formsLoaded(), 2);
    EXPECT_FALSE(world.consent().IsFormShowing());
    EXPECT_TRUE(world.log().errors().empty());
}

TEST_F(ConsentFlowTest, AnErrorAtAnyStepGoesToTheErrorLogAndEndsTheFlowWithoutTouchingAds) {
    struct Case {
        ConsentStep step;
        const char* message;
    };
    for (const Case c :
         {Case{ConsentStep::InfoUpdate, "update refused"}, Case{ConsentStep::FormLoad, "form broken"},
          Case{ConsentStep::FormShow, "cannot present"}}) {
        AdTestWorld fresh;
        // Scripted before the scene loads, since the flow starts on its own at launch.
        fresh.consent().ScriptError(c.step, c.message);
        AdmobAdsManager* manager = fresh.LoadSceneWithAdManager(AdTestWorld::kSplashScene);
        ASSERT_NE(manager, nullptr);
        fresh.RunFor(5);
        // Exactly one message, so no later step ran after the failing one and added an error of
        // its own.
        EXPECT_EQ(fresh.log().errors(), std::vector<std::string>{c.message});
        EXPECT_FALSE(fresh.consent().IsFormShowing());
        // The ad start-up does not wait for consent, so its single load happens whichever step
        // fails.
        EXPECT_EQ(fresh.log().Count("Load All Ads"), 1u);
        EXPECT_EQ(LiveBannerUnits(fresh),
                  (std::vector<std::string>{manager->MainBannerId, manager->MainMediumBannerId}));
    }
}

TEST_F(ConsentFlowTest, WithoutANetworkTheUpdateFailsIntoTheErrorLog) {
    world.SetOnline(false);
    ASSERT_NE(Launch(), nullptr);
    // Only the number of errors is fixed here. The wording comes from the consent service and is
    // left open.
    ASSERT_EQ(world.log().errors().size(), 1u);
    EXPECT_FALSE(world.consent().IsFormShowing());
}

}  // namespace

/*
 * Times the splash from launch to menu, with and without the privacy question, the ad manager and
 * running game time. Launch builds the scene and notes the time after its first frame, and later
 * moments are measured from there or from acceptance. The loading takes 0.5 s before its loop, 10
 * s in the loop and 1 s on a full display, which makes the 11.5 s several tests expect. A stored
 * PrivacyAccepted has to be set before Launch, because the splash decides at its start whether to
 * ask.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Format.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Controls.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/AdmobAdsManager.h"
#include "game/frontend/Privacy_Policy.h"
#include "tests/game/frontend/FrontendSceneTest.h"
#include "tests/support/AdTestWorld.h"

namespace {

using engine::GameObject;
using game::Privacy_Policy;
using testing_support::AdTestWorld;

// The first scene: the splash with its two panels and, unless a test leaves it out, the ad
// manager (logging its banner calls).
class PrivacySplashTest : public frontendtest::FrontendSceneTest {
protected:
    PrivacySplashTest() : FrontendSceneTest(AdTestWorld::kMenuScene, "Menu") {}

    void Launch(bool withAds = true, float minimumLoadTime = 3) {
        world.LoadScene(AdTestWorld::kSplashScene, [&](engine::Scene&) {
            if (withAds) {
                auto& ads = GameObject::Create("AdmobAdsManager").AddComponent<game::AdmobAdsManager>();
                // The tests find the moment of a banner call by its log line, which relies on this
                // switch.
                ads.Debug_On = true;
            }
            auto& s = GameObject::Create("Splash").AddComponent<Privacy_Policy>();
            s.Privacy_Panel = &GameObject::Create("PrivacyPanel");
            s.Loading_Panel = &GameObject::Create("LoadingPanel");
            s.progressCircle = &GameObject::Create("Circle", &*s.Loading_Panel).AddComponent<engine::Image>();
            s.progressText = &GameObject::Create("Percent", &*s.Loading_Panel).AddComponent<engine::Text>();
            s.versionText = &GameObject::Create("Version").AddComponent<engine::Text>();
            // Set inside the callback, so it is in place before the splash starts.
            s.minimumLoadTime = minimumLoadTime;
            splash = &s;
        });
        world.Frame();  // started
        startedAt = world.time().time;
    }

    bool OnMenu() { return world.engine().scenes().activeBuildIndex() == AdTestWorld::kMenuScene; }
    // Steps frames until the menu is in; the game time of the frame that brought it.
    std::optional<double> RunUntilMenu(double maxSeconds) {
        // Empty when the menu does not come in within the limit, which callers check before using
        // the time.
        if (!world.RunUntil([this] { return OnMenu(); }, maxSeconds)) return std::nullopt;
        return world.time().time;
    }

    // Belongs to the splash scene, so it must not be used once the menu is in.
    Privacy_Policy* splash = nullptr;
    double startedAt = 0;
};

// Events fall on whole frames, so the time checks allow a few frames of slack.
constexpr double kFrame = AdTestWorld::kFrame;

TEST_F(PrivacySplashTest, AFirstRunWaitsForAcceptanceStoredWithoutAFlushThenTakesElevenAndAHalfSeconds) {
    Launch();
    EXPECT_TRUE(splash->Privacy_Panel->activeSelf());
    EXPECT_EQ(splash->versionText->text, "Version: " + std::string(engine::Application::version()));
    EXPECT_EQ(world.platform().screen.sleepTimeout, engine::Screen::NeverSleep);
    // Longer than the 11.5 s a full loading takes, so a loading that had started by itself would
    // be noticed.
    world.RunFor(20);
    EXPECT_FALSE(OnMenu()) << "nothing loads before the player accepts";
    EXPECT_EQ(world.log().Count("--> Show Adaptive Banner"), 0u);

    ASSERT_TRUE(engine::CallOperation("Privacy_Policy.Accept"));
    const double acceptedAt = world.time().time;
    EXPECT_FALSE(splash->Privacy_Panel->activeSelf());
    EXPECT_TRUE(splash->Loading_Panel->activeSelf());
    EXPECT_EQ(world.platform().settings.GetInt("PrivacyAccepted"), 1);
    EXPECT_FALSE(OnDisk().HasKey("PrivacyAccepted")) << "a run killed now asks again";

    const auto menuAt = RunUntilMenu(20);
    ASSERT_TRUE(menuAt);
    // Counted from acceptance, not from launch, since the 20 s of waiting must not shorten the
    // loading.
    EXPECT_NEAR(*menuAt - acceptedAt, 11.5, 3 * kFrame);
}

TEST_F(PrivacySplashTest, ALaterRunNeverShowsThePanelAndCallsTheAdsAtFourAndSevenSecondsOfItsLoop) {
    world.platform().settings.SetInt("PrivacyAccepted", 1);
    Launch();
    EXPECT_FALSE(splash->Privacy_Panel->activeSelf());
    EXPECT_TRUE(splash->Loading_Panel->activeSelf());

    const auto bannersAt = world.RunUntilLogged("--> Show Adaptive Banner", 10);
    ASSERT_TRUE(bannersAt);
    // The half second before the loop plus four seconds in it puts the banners at 4.5 s; the
    // app-open ad follows at 7.5 s.
    EXPECT_NEAR(*bannersAt - startedAt, 0.5 + 4, 2 * kFrame);
    EXPECT_EQ(world.log().Count("--> Show Medium Banner"), 1u);
    const game::AdmobAdsManager& ads = *game::AdmobAdsManager::Instance;
    std::vector<std::pair<std::string, game::BannerPosition>> onScreen;
    for (const auto& banner : world.mobileAds().BannersOnScreen())
        onScreen.emplace_back(banner->adUnitId(), banner->position());
    EXPECT_EQ(onScreen, (std::vector<std::pair<std::string, game::BannerPosition>>{
                            {ads.MainBannerId, game::BannerPosition::Top},
                            {ads.MainMediumBannerId, game::BannerPosition::BottomLeft}}))
        << "the adaptive banner at the top, the medium one at the bottom left";

    const auto appOpenAt = world.RunUntilLogged("Showing app open ad Admob.", 10);
    ASSERT_TRUE(appOpenAt) << "the app-open ad loaded at start-up is shown";
    EXPECT_NEAR(*appOpenAt - startedAt, 0.5 + 7, 2 * kFrame);

    const auto menuAt = RunUntilMenu(10);
    ASSERT_TRUE(menuAt);
    EXPECT_NEAR(*menuAt - startedAt, 11.5, 3 * kFrame);
    // The loop goes on for many frames after each mark, so these counts show that each ad call is
    // made once and not on every later frame.
    EXPECT_EQ(world.log().Count("--> Show Adaptive Banner"), 1u);
    EXPECT_EQ(world.log().Count("--> Show Medium Banner"), 1u);
    EXPECT_EQ(world.log().Count("Showing app open ad Admob."), 1u);
}

TEST_F(PrivacySplashTest, TheDisplayFollowsElapsedTimeOverTheMinimumLoadTimeEvenWhenTheLoadIsFaster) {
    struct Case {
        float minimumLoadTime;
        float shownAtTen;  // at most, just before the ten seconds are up
    };
    // The target is elapsed time over the minimum load time, at most 1. With 3 s it is full after
    // three seconds; with 20 s it has only reached 10 / 20 = 0.5 when the loop ends.
    const Case cases[] = {{3, 1.0f}, {20, 0.5f}};
    // Both cases share one world, and each Launch replaces the scene left by the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minimumLoadTime);
        world.platform().settings.SetInt("PrivacyAccepted", 1);
        Launch(true, c.minimumLoadTime);
        const double loopFrom = startedAt + 0.5 - kFrame;  // the first loop frame adds its own time
        while (world.time().time - loopFrom < kFrame / 2) world.Frame();
        float previous = 0;
        for (;;) {
            world.Frame();
            const float shown = splash->shownProgress();
            const double elapsed = world.time().time - loopFrom;
            // The ten seconds are up: the display is set full, apart from the eased value.
            if (splash->progressCircle->fillAmount() != shown) break;
            // Also ends the endless loop, should the display never be set to full.
            ASSERT_LT(elapsed, 10 + 2 * kFrame);
            // The eased value may lag behind its target but not run ahead of it; the small margin
            // covers float rounding.
            EXPECT_LE(shown, elapsed / c.minimumLoadTime + 1e-4);
            EXPECT_LE(shown, c.shownAtTen + 1e-4);
            EXPECT_GE(shown, previous);
            EXPECT_EQ(splash->progressText->text, engine::Format::Percent(shown));
            previous = shown;
        }
        EXPECT_NEAR(world.time().time - loopFrom, 10, 2 * kFrame);
        // At 3 s the target has been full for about seven seconds, time enough to catch up. At 20
        // s the value stays near a half and the display jumps from there to 100%.
        if (c.minimumLoadTime == 3) {
            EXPECT_GT(previous, 0.99f) << "long since caught up";
        }
        EXPECT_FLOAT_EQ(splash->progressCircle->fillAmount(), 1);
        EXPECT_EQ(splash->progressText->text, "100%");
        // 0.9 s is inside the one second for which the full display is held, and the 0.2 s allowed
        // below takes it past the end.
        world.RunFor(0.9);
        EXPECT_FALSE(OnMenu());
        EXPECT_EQ(splash->progressText->text, "100%");
        ASSERT_TRUE(RunUntilMenu(0.2));
    }
}

TEST_F(PrivacySplashTest, WithoutAnAdManagerTheLoadingStillCompletes) {
    world.platform().settings.SetInt("PrivacyAccepted", 1);
    Launch(false);
    const auto menuAt = RunUntilMenu(15);
    ASSERT_TRUE(menuAt);
    // The same total as with ads, so the missing manager neither shortens nor holds up the
    // loading.
    EXPECT_NEAR(*menuAt - startedAt, 11.5, 3 * kFrame);
}

TEST_F(PrivacySplashTest, TheLoadingRunsOnGameTime) {
    world.platform().settings.SetInt("PrivacyAccepted", 1);
    Launch(false);
    world.RunFor(2);
    engine::Time::SetTimeScale(0);
    world.RunFor(30);
    EXPECT_FALSE(OnMenu());
    engine::Time::SetTimeScale(1);
    // Two of the 11.5 s had passed before the pause, so about 9.5 s remain and ten are enough.
    EXPECT_TRUE(RunUntilMenu(10));
}

TEST_F(PrivacySplashTest, UrlOpenOpensTheAddressItIsGivenAndNothingMalformed) {
    Launch(false);
    ASSERT_TRUE(
        engine::CallOperation("Privacy_Policy.Url_Open", std::string("https://citydrive.example/privacy")));
    // This has no scheme and is no web address, so the list of opened addresses must still hold
    // only the first one.
    splash->Url_Open("--help");
    EXPECT_EQ(world.platform().application.openedURLs(),
              std::vector<std::string>{"https://citydrive.example/privacy"});
}

}  // namespace

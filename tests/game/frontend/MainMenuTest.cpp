/*
 * Drives the main menu as a player would and checks panels, showroom cars, click sounds, ads,
 * stored settings and the move to the city. OpenMenu first loads the splash scene with the ad
 * manager and waits for an interstitial, then loads the menu scene and steps the one frame that
 * starts the menu. Tests then call operations by registered name or directly on the component, and
 * read the result from the panel string, the sound manager's effect count, the simulated ad
 * network and the settings. Full-screen ads stay up until a test closes them, so a test that
 * counts them has to dismiss them first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/Platform.h"
#include "engine/scene/AssetLibrary.h"
#include "engine/scene/Controls.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frontend/MainMenuManager.h"
#include "game/frontend/SoundManager.h"
#include "game/frontend/StoreAddress.h"
#include "packages/ads/AdFormat.h"
#include "packages/ads/MediationSdk.h"
#include "tests/game/frontend/FrontendSceneTest.h"
#include "tests/support/AdTestWorld.h"

namespace {

using engine::GameObject;
using game::MainMenuManager;
using testing_support::AdTestWorld;

// Letters, digits and the marks - . _ ~ pass unchanged, and other characters become a percent sign
// with two hex digits per byte, so the two UTF-8 bytes of the accented letter give %C3%A9.
// Encoding & = and # keeps them from ending the id value or starting another parameter. An empty
// identifier still gives an address, with an empty value.
TEST(StoreAddress, IsTheDetailsPageWithTheIdentifierAsOneEncodedQueryValue) {
    struct Case {
        const char* identifier;
        const char* address;
    };
    const Case cases[] = {
        {"com.citydrive.game", "https://store.example/store/apps/details?id=com.citydrive.game"},
        {"com.city_drive-2~x", "https://store.example/store/apps/details?id=com.city_drive-2~x"},
        {"com.x&y=z#f", "https://store.example/store/apps/details?id=com.x%26y%3Dz%23f"},
        {"a b/c?d%", "https://store.example/store/apps/details?id=a%20b%2Fc%3Fd%25"},
        {"caf\xC3\xA9", "https://store.example/store/apps/details?id=caf%C3%A9"},
        {"", "https://store.example/store/apps/details?id="},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::StoreDetailsAddress("store.example", c.identifier), c.address);
}

// The menu scene: six panels (all shown until the menu starts), the showroom cars, a sound manager
// and, from the first scene, the ad manager with an interstitial loaded.
class MainMenuTest : public frontendtest::FrontendSceneTest {
protected:
    MainMenuTest() : FrontendSceneTest(AdTestWorld::kCityScene, "City") {}

    // Without services there is neither an ad manager nor a sound manager, and the menu has to
    // work alone.
    void OpenMenu(bool withServices = true) {
        if (withServices) {
            // The ad manager is made in the splash scene and carries over into the menu scene,
            // which is why the ads pointer stays usable after the next load.
            ads = world.LoadSceneWithAdManager(AdTestWorld::kSplashScene);
            ASSERT_TRUE(InterstitialReady());
        }
        world.LoadScene(AdTestWorld::kMenuScene, [this, withServices](engine::Scene&) {
            auto& m = GameObject::Create("Menu").AddComponent<MainMenuManager>();
            // The references are set inside the callback because the menu already works on its
            // panels in its first frame.
            m.mainPanel = &GameObject::Create("MainPanel");
            m.modePanel = &GameObject::Create("ModePanel");
            m.levelsPanel = &GameObject::Create("LevelsPanel");
            m.carSelectionPanel = &GameObject::Create("CarSelectionPanel");
            m.exitPanel = &GameObject::Create("ExitPanel");
            m.loadingPanel = &GameObject::Create("LoadingPanel");
            // The circle and the percentage are children of the loading panel, so they appear and
            // disappear with it.
            m.progressCircle = &GameObject::Create("Circle", &*m.loadingPanel).AddComponent<engine::Image>();
            m.progressText = &GameObject::Create("Percent", &*m.loadingPanel).AddComponent<engine::Text>();
            m.cars = &GameObject::Create("Showroom");
            menu = &m;
            if (withServices) {
                GameObject& sound = GameObject::Create("Sound");
                auto& sfx = sound.AddComponent<engine::AudioSource>();
                auto& manager = sound.AddComponent<game::SoundManager>();
                manager.sfxSource = &sfx;
                manager.buttonClick = &engine::Assets().Get<engine::AudioClip>("click");
            }
        });
        // This frame starts the menu, which leaves only the main panel showing.
        world.Frame();
    }

    // Steps the world until an interstitial has loaded, for 60 seconds at most; false means none
    // arrived in time.
    bool InterstitialReady() {
        return world.RunUntil(
            [this] {
                return packages::ads::MediationSdk::Current().IsInterstitialReady(ads->InterstitialAdUnitId);
            },
            60);
    }
    // A running total of effects played, so tests compare it before and after a step. It is 0 when
    // the scene has no sound manager.
    int Clicks() {
        const game::SoundManager* sound = game::SoundManager::instance.get();
        return sound ? sound->sfxSource->oneShotsPlayed() : 0;
    }
    // Counts interstitials closed by DismissFullScreenAds; one that is still on screen is not
    // included yet.
    int Interstitials() const { return interstitialsSeen; }
    // Closes what is on screen, counting interstitials, and waits for the next one to load.
    void DismissFullScreenAds() {
        const auto format = world.network().showingFormat();
        if (!format) return;
        if (*format == packages::ads::AdFormat::Interstitial) ++interstitialsSeen;
        world.network().CloseNow();
        ASSERT_TRUE(InterstitialReady());
        // The call repeats until nothing is showing, so an ad that comes up after the first is
        // closed and counted too.
        DismissFullScreenAds();
    }

    // Panels as 'x' (shown) or '-': main, mode, levels, car selection, exit, loading.
    std::string Panels() {
        std::string out;
        // This order fixes the meaning of each character in the string, and SetPanels has to list
        // the panels in the same order.
        for (const auto* p : {&menu->mainPanel, &menu->modePanel, &menu->levelsPanel,
                              &menu->carSelectionPanel, &menu->exitPanel, &menu->loadingPanel})
            out += (*p)->activeSelf() ? 'x' : '-';
        return out;
    }
    // Takes six characters in the order used by Panels. The cars are hidden whatever the string
    // says, so when a case expects them shown, the operation must have done it.
    void SetPanels(const std::string& state) {
        const engine::Ref<GameObject>* panels[] = {&menu->mainPanel,   &menu->modePanel,
                                                   &menu->levelsPanel, &menu->carSelectionPanel,
                                                   &menu->exitPanel,   &menu->loadingPanel};
        for (std::size_t i = 0; i < 6; ++i) (*panels[i])->SetActive(state[i] == 'x');
        menu->cars->SetActive(false);
    }
    bool CarsShown() { return menu->cars->activeSelf(); }

    game::AdmobAdsManager* ads = nullptr;
    MainMenuManager* menu = nullptr;
    int interstitialsSeen = 0;
};

TEST_F(MainMenuTest, EveryVisitStartsOnTheMainPanelWithTheCarsShown) {
    OpenMenu();
    EXPECT_EQ(Panels(), "x-----");
    EXPECT_TRUE(CarsShown());
    // Going to the main panel at start is not a press, so no click is heard.
    EXPECT_EQ(Clicks(), 0);
}

// Runs each operation from a chosen panel state, including mixed states that normal play may not
// reach, to show which panels it sets and which it leaves alone.
TEST_F(MainMenuTest, EachTransitionSetsItsPanelsTheCarsAndItsClickAndInterstitial) {
    OpenMenu();
    struct Case {
        const char* operation;
        const char* from;
        const char* to;
        bool cars;
        int clicks;
        int interstitials;
    };
    // In every row the cars are shown exactly when the main or the car selection panel is open
    // afterwards. GotoExitPanel from "x--x--" closes main but leaves car selection open, giving
    // "---xx-", so the cars stay; from "x-----" only the exit panel is left and they go.
    const Case cases[] = {
        {"ShowMainPanel", "xxxxxx", "x-----", true, 0, 0},
        {"GotoModePanel", "x-----", "-x----", false, 1, 0},
        {"GotoModePanel", "x--xx-", "-x----", false, 1, 0},
        {"GotoLevelsPanel", "-x----", "--x---", false, 1, 0},
        {"GotoLevelsPanel", "xx-x-x", "x-xx-x", true, 1, 0},  // only mode and levels change
        {"GotoCarSelection", "-xx-x-", "---x--", true, 1, 1},
        {"BackToMain", "---x--", "x-----", true, 1, 0},
        {"GotoExitPanel", "x-----", "----x-", false, 1, 1},
        {"GotoExitPanel", "x--x--", "---xx-", true, 1, 1},
        {"ExitNo", "----x-", "x-----", true, 1, 0},
        {"PlayButtonClick", "-x----", "-x----", false, 1, 0},
        {"InterstitialCall", "-x----", "-x----", false, 0, 1},
        {"UpdateCarsVisibility", "---x--", "---x--", true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.operation) + " from " + c.from);
        SetPanels(c.from);
        const int clicks = Clicks();
        const int interstitials = Interstitials();
        // The operation is looked up by its registered name, so the test also fails if the name is
        // not registered.
        ASSERT_TRUE(engine::CallOperation(std::string("MainMenuManager.") + c.operation));
        EXPECT_EQ(Panels(), c.to);
        EXPECT_EQ(CarsShown(), c.cars);
        // Runs after the panel checks because it steps frames, and before the counts because
        // interstitials are counted on closing. It also leaves the next case with a clear screen
        // and a loaded interstitial.
        DismissFullScreenAds();
        EXPECT_EQ(Clicks() - clicks, c.clicks);
        EXPECT_EQ(Interstitials() - interstitials, c.interstitials);
    }
}

TEST_F(MainMenuTest, TheExitPanelHidesTheCarsAndNoBringsThemBack) {
    OpenMenu();
    menu->GotoExitPanel();
    // The cars were showing after OpenMenu, so this proves they get hidden, which the table above
    // cannot do because SetPanels hides them first.
    EXPECT_FALSE(CarsShown());
    menu->ExitNo();
    EXPECT_TRUE(CarsShown());
    EXPECT_EQ(Panels(), "x-----");
}

TEST_F(MainMenuTest, ExitYesQuitsAndLogsWithoutAClick) {
    OpenMenu();
    // Opened after the menu is up, so messages from loading stay out of the comparison.
    engine::LogCapture log;
    ASSERT_TRUE(engine::CallOperation("MainMenuManager.ExitYes"));
    EXPECT_TRUE(world.platform().application.quitRequested());
    EXPECT_EQ(log.lines(), std::vector<std::string>{"Game Closed"});
    EXPECT_EQ(Clicks(), 0);
}

TEST_F(MainMenuTest, RateGameOpensTheStoresDetailsPageForThisApplication) {
    OpenMenu();
    ASSERT_TRUE(engine::CallOperation("MainMenuManager.RateGame"));
    // The identifier is appended as it is, which matches the encoded address as long as it holds
    // only characters that need no encoding.
    const std::string expected = "https://" + std::string(game::StoreHost()) +
                                 "/store/apps/details?id=" + std::string(engine::Application::identifier());
    EXPECT_EQ(world.platform().application.openedURLs(), std::vector<std::string>{expected});
    EXPECT_EQ(Clicks(), 1);
}

TEST_F(MainMenuTest, SelectMissionStoresTheKindForTheCityAndFlushes) {
    OpenMenu();
    for (const int mission : {3, 4, 0}) {
        ASSERT_TRUE(engine::CallOperation("MainMenuManager.SelectMission", mission));
        // OnDisk reads the file into a new store, so the value is found only if it was flushed.
        // The default of -1 tells a stored mission 0 from a missing key.
        EXPECT_EQ(OnDisk().GetInt("SelectedMission", -1), mission);
    }
    EXPECT_EQ(Clicks(), 0);
}

TEST_F(MainMenuTest, ARewardedVideoWatchedToTheEndGrantsItsCoinsWithoutAFlush) {
    OpenMenu();
    world.platform().settings.SetInt("Cash", 40);
    // Puts 40 on disk as the baseline, so a later flush of the reward would show up as 190.
    world.platform().settings.Save();
    ASSERT_TRUE(world.RunUntil(
        [this] { return packages::ads::MediationSdk::Current().IsRewardedAdReady(ads->RewardedAdUnitId); },
        30));

    ASSERT_TRUE(engine::CallOperation("MainMenuManager.OnClickRewardedVideo", 150));
    world.Frames(5);
    // Closing before the end must not pay, so the balance stays at 40.
    world.network().CloseNow();
    world.RunFor(1);
    EXPECT_EQ(world.platform().settings.GetInt("Cash"), 40) << "closed early: nothing";

    // The first video has been used up, so another has to load before the second try.
    ASSERT_TRUE(world.RunUntil(
        [this] { return packages::ads::MediationSdk::Current().IsRewardedAdReady(ads->RewardedAdUnitId); },
        30));
    menu->OnClickRewardedVideo(150);
    world.Frames(5);
    world.network().WatchToEnd();
    world.RunFor(1);
    // 40 + 150 = 190 in memory, while the file keeps the 40 saved at the start.
    EXPECT_EQ(world.platform().settings.GetInt("Cash"), 190);
    EXPECT_EQ(OnDisk().GetInt("Cash"), 40);
}

// The menu goes while the video plays (its loading display ran out): the reward is still paid.
TEST_F(MainMenuTest, ARewardEarnedAfterTheMenuIsGoneStillReachesTheBalance) {
    OpenMenu();
    world.platform().settings.SetInt("Cash", 40);
    ASSERT_TRUE(world.RunUntil(
        [this] { return packages::ads::MediationSdk::Current().IsRewardedAdReady(ads->RewardedAdUnitId); },
        30));
    menu->OnClickRewardedVideo(150);
    world.Frames(5);
    world.engine().scenes().LoadScene(AdTestWorld::kCityScene);
    world.Frame();
    // Makes sure the menu object really is gone before the video ends; from here on the menu
    // pointer must not be used.
    ASSERT_EQ(GameObject::Find("Menu"), nullptr);
    world.network().WatchToEnd();
    world.RunFor(1);
    EXPECT_EQ(world.platform().settings.GetInt("Cash"), 190);
}

// Cash is an int, and 2147483600 + 100 would pass its largest value, 2147483647, by 53. The sum
// has to stop there rather than wrap to a negative balance, both when granted directly and when
// earned through a video.
TEST_F(MainMenuTest, GrantsOnABalanceNearTheLimitStopAtTheLimit) {
    OpenMenu();
    engine::SettingsStore& store = world.platform().settings;
    store.SetInt("Cash", 2147483600);
    menu->RewardGranted(100);
    EXPECT_EQ(store.GetInt("Cash"), 2147483647);

    // Put back below the limit, since the direct grant has already filled the balance.
    store.SetInt("Cash", 2147483600);
    ASSERT_TRUE(world.RunUntil(
        [this] { return packages::ads::MediationSdk::Current().IsRewardedAdReady(ads->RewardedAdUnitId); },
        30));
    menu->OnClickRewardedVideo(100);
    world.Frames(5);
    world.network().WatchToEnd();
    world.RunFor(1);
    EXPECT_EQ(store.GetInt("Cash"), 2147483647);
}

TEST_F(MainMenuTest, LoadLevelHidesTheCarsAtOnceAndShowsTenSecondsOfGameTimeBeforeTheCity) {
    OpenMenu();
    world.Frame(0.25);  // the click's frame lasts a quarter second
    menu->LoadLevel();
    EXPECT_FALSE(CarsShown());
    EXPECT_TRUE(menu->loadingPanel->activeSelf());
    EXPECT_EQ(world.network().showingFormat(), packages::ads::AdFormat::Interstitial);
    // The interstitial is closed at once so that the frames below only measure the loading
    // display.
    world.network().CloseNow();
    EXPECT_EQ(Clicks(), 1);

    // Quarter-second frames keep the timer exact: 1.25 s and 3.75 s are the halves.
    const engine::Text& percent = *menu->progressText;
    const engine::Image& circle = *menu->progressCircle;
    EXPECT_EQ(percent.text, "2%");  // the click's frame: 0.25 of 10 s
    // Four frames bring the timer from 0.25 to 1.25 s, or 12.5%, which is shown as 12; ten more
    // make 3.75 s, or 37.5%, shown as 38. Halves go to the even neighbour.
    world.Frames(4, 0.25);
    EXPECT_FLOAT_EQ(circle.fillAmount(), 0.125f);
    EXPECT_EQ(percent.text, "12%");
    world.Frames(10, 0.25);
    EXPECT_FLOAT_EQ(circle.fillAmount(), 0.375f);
    EXPECT_EQ(percent.text, "38%");

    // At time scale 0 a hundred frames add nothing to the timer.
    engine::Time::SetTimeScale(0);
    world.Frames(100, 0.25);
    EXPECT_EQ(percent.text, "38%") << "the display runs on game time";
    engine::Time::SetTimeScale(1);

    // 3.75 s plus 24 quarter seconds is 9.75 s, one frame short of full.
    world.Frames(24, 0.25);  // 9.75 s
    EXPECT_EQ(world.engine().scenes().activeBuildIndex(), AdTestWorld::kMenuScene);
    world.Frame(0.25);  // 10 s shown
    EXPECT_EQ(percent.text, "100%");
    EXPECT_EQ(world.engine().scenes().activeBuildIndex(), AdTestWorld::kMenuScene);
    world.Frame(0.25);  // the time is up: the city comes in at the end of this frame
    EXPECT_EQ(world.engine().scenes().activeBuildIndex(), AdTestWorld::kCityScene);
    EXPECT_NE(GameObject::Find("City"), nullptr);
}

// Nothing here can play a click or show an ad, yet no operation may stop short of its panel
// change.
TEST_F(MainMenuTest, WithoutSoundOrAdsEveryOperationStillChangesThePanels) {
    OpenMenu(false);
    const char* operations[] = {"GotoModePanel", "GotoLevelsPanel", "GotoCarSelection", "BackToMain",
                                "GotoExitPanel", "ExitNo",          "PlayButtonClick",  "InterstitialCall"};
    // The calls run on from one another: mode, levels, car selection, main, exit, and ExitNo back
    // to main. The last two leave the panels alone, so the end state is main only.
    for (const char* op : operations)
        ASSERT_TRUE(engine::CallOperation(std::string("MainMenuManager.") + op));
    EXPECT_EQ(Panels(), "x-----");
    EXPECT_TRUE(engine::CallOperation("MainMenuManager.OnClickRewardedVideo", 100));
    // Leaves time for a late reward to show up; without an ad manager none may be paid.
    world.RunFor(8);
    EXPECT_EQ(world.platform().settings.GetInt("Cash"), 0);
}

}  // namespace

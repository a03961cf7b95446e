/*
 * Loads splash scenes from JSON text and checks what content can and cannot decide about the ad
 * manager. The fixture registers the ad components first, then LoadSplash writes a scene file
 * around the given components and loads it into the world. One test follows the settings from the
 * file through to requested banners and named operations, and the other expects a forbidden field
 * to stop the scene from loading.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Controls.h"
#include "game/ads/AdmobAdsManager.h"
#include "game/ads/AdsComponents.h"
#include "game/ads/AnalyticsStartup.h"
#include "tests/support/AdTestWorld.h"
#include "tests/support/SceneFile.h"
#include "tests/support/TempDir.h"

namespace {

using game::AdmobAdsManager;
using testing_support::AdTestWorld;

class AdsContentTest : public ::testing::Test {
protected:
    // Registration comes first because a scene file names its components by type, and the loader
    // can only resolve names it knows.
    AdsContentTest() { game::RegisterAdsComponents(engine::Components()); }

    // Loads a splash scene file holding `components` on one object.
    void LoadSplash(const std::string& components) {
        // The text is spliced into the JSON array unchanged, so several components need commas
        // between them.
        testing_support::LoadSceneFile(
            world, dir, AdTestWorld::kSplashScene, "Splash",
            R"({"objects": [{"name": "Ads", "components": [)" + components + "]}]}");
    }

    AdTestWorld world;
    testing_support::TempDir dir;
};

TEST_F(AdsContentTest, AScenePlacesTheManagerWithItsSettings) {
    LoadSplash(R"({"type": "AdmobAdsManager", "fields": {"isTest": true, "Debug_On": true,
                   "Enable_SmallBanner1": true, "Enable_AppOpen": false, "MainAppId": "app"}},
                  {"type": "AnalyticsStartup"})");
    AdmobAdsManager* manager = AdmobAdsManager::Instance.get();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->isTest);
    EXPECT_TRUE(manager->Debug_On);
    EXPECT_TRUE(manager->Enable_SmallBanner1);
    EXPECT_FALSE(manager->Enable_AppOpen);
    EXPECT_EQ(manager->MainAppId, "app");
    EXPECT_NE(manager->gameObject().GetComponent<game::AnalyticsStartup>(), nullptr);

    // Three banner requests are expected: adaptive and medium are on by default, small 1 is
    // enabled by the file and small 2 stays off.
    world.RunFor(2);
    // Test mode: every banner slot on the sample unit; small banner 1 requested as enabled.
    EXPECT_EQ(world.UnitsRequested(packages::ads::AdFormat::Banner),
              std::vector<std::string>(3, "ca-app-pub-3940256099942544/6300978111"));
    EXPECT_TRUE(world.UnitsRequested(packages::ads::AdFormat::AppOpen).empty()) << "app-open off";
    EXPECT_TRUE(engine::CallOperation("AdmobAdsManager.ShowMediumBanner"));
    // Every slot has the sample unit in test mode, so the banners are told apart by size.
    auto onScreen = world.mobileAds().BannersOnScreen();
    ASSERT_EQ(onScreen.size(), 1u);
    EXPECT_EQ(onScreen[0]->size().height, 250) << "the medium rectangle";
    // The argument 0 arrives as the banner position, which the check below reads back as Top.
    EXPECT_TRUE(engine::CallOperation("AdmobAdsManager.ShowAdaptiveBanner", 0));
    onScreen = world.mobileAds().BannersOnScreen();
    ASSERT_EQ(onScreen.size(), 2u);
    // The list follows request order and not show order, so the adaptive banner comes before the
    // medium one that was shown earlier.
    EXPECT_TRUE(onScreen[0]->size().adaptive) << "the adaptive banner was requested first";
    EXPECT_EQ(onScreen[0]->position(), game::BannerPosition::Top);
    EXPECT_TRUE(engine::CallOperation("AdmobAdsManager.Hide_Admob_AllBanners"));
    EXPECT_TRUE(world.mobileAds().BannersOnScreen().empty());
}

TEST_F(AdsContentTest, ASceneCannotGiveTheBuildsIdentifiers) {
    LoadSplash(R"({"type": "AdmobAdsManager", "fields": {"MaxSdkKey": "from-a-scene"}})");
    EXPECT_FALSE(AdmobAdsManager::Instance) << "the broken scene is not loaded";
    ASSERT_EQ(world.log().errors().size(), 1u);
    // Matches only part of the message, leaving the loader free to add where the fault was found.
    EXPECT_NE(world.log().errors()[0].find("no field \"MaxSdkKey\""), std::string::npos)
        << world.log().errors()[0];
}

}  // namespace

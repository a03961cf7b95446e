#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ads/AdmobAdsManager.h"
#include "tests/support/AdTestWorld.h"

namespace {

using game::AdmobAdsManager;
using game::BannerPosition;
using packages::ads::AdErrorCode;
using packages::ads::AdFormat;
using packages::ads::ConsentStep;
using packages::ads::LoadOutcome;
using testing_support::AdTestWorld;

// A whole run with every diagnostic on: consent, both SDKs, every format loaded, failed, shown
// and closed, banners shown and hidden, revenue reported. No line of it, in either log, may
// carry the SDK key, an ad unit or the consent test device.
TEST(AdmobAdsManagerLogTest, NoLineOfARunCarriesAnIdentifierOfTheBuild) {
    AdTestWorld world;
    world.network().ScriptLoad(AdFormat::Interstitial, LoadOutcome::Fail(AdErrorCode::NoFill));
    world.network().ScriptLoad(AdFormat::Rewarded, LoadOutcome::Fail(AdErrorCode::InvalidRequest));
    world.network().ScriptLoad(AdFormat::AppOpen, LoadOutcome::Empty());
    world.network().ScriptDisplayFailure(AdFormat::AppOpen);
    AdmobAdsManager* manager =
        world.LoadSceneWithAdManager(AdTestWorld::kSplashScene, [](AdmobAdsManager& m) {
            m.Debug_On = true;
            m.Enable_SmallBanner1 = true;
            m.Enable_SmallBanner2 = true;
        });
    ASSERT_NE(manager, nullptr);
    world.RunFor(3);
    world.consent().AnswerForm();
    world.consent().ScriptError(ConsentStep::FormLoad, "The form could not be loaded.");
    manager->Show_Both_AppOpen();  // nothing held: requests one
    world.RunFor(10);
    world.LoadEmptyScene(AdTestWorld::kCityScene);
    manager->ShowAdaptiveBanner(BannerPosition::Top);
    manager->Show_Banner1_TopRight();
    manager->Show_Banner2_TopLeft();
    manager->ShowMediumBanner();
    manager->IsSmallAdaptiveBannerReady();
    manager->LoadAllAds();
    world.RunFor(3);
    manager->Hide_Admob_AllBanners();
    world.LeaveAndReturn();  // the show fails as scripted
    world.RunFor(3);
    ASSERT_TRUE(world.RunUntil(
        [&] {
            return world.mediation().IsInterstitialReady(manager->InterstitialAdUnitId) &&
                   world.mediation().IsRewardedAdReady(manager->RewardedAdUnitId);
        },
        20));
    manager->ShowRewardedVideo([] {});
    world.network().Click();
    world.network().WatchToEnd();
    world.RunFor(4);
    manager->ShowInterstitial();
    world.network().CloseNow();
    world.RunFor(1);
    world.network().CloseNow();  // the app-open ad the close showed
    world.RunFor(1);
    manager->LogResponseInfo();
    world.SetOnline(false);
    manager->Intilize1();
    world.RunFor(70);

    // The run went through the paths whose lines could carry an identifier.
    for (const char* line : {"Load All Ads", "SDK_Intialized with Ads", "Showing app open ad Admob.",
                             "App open ad full screen content closed."})
        EXPECT_TRUE(world.log().Contains(line)) << line;
    EXPECT_GE(world.log().errors().size(), 3u);
    ASSERT_EQ(world.events().events().size(), 2u);

    const std::vector<std::string> secrets = {
        manager->MaxSdkKey,
        manager->InterstitialAdUnitId,
        manager->RewardedAdUnitId,
        manager->MainBannerId,
        manager->MainBannerId2,
        manager->MainBannerId3,
        manager->MainMediumBannerId,
        manager->MainAdOpenId,
        world.consent().lastParameters().consentDebugSettings.testDeviceHashedIds.at(0),
    };
    ASSERT_GT(world.log().all().size(), 40u);
    for (const auto& line : world.log().all())
        for (const std::string& secret : secrets)
            EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
}

}  // namespace

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Reflection.h"
#include "engine/platform/DateTime.h"
#include "engine/platform/Listeners.h"
#include "game/ads/AdBuildSettings.h"
#include "game/ads/BannerPosition.h"
#include "packages/ads/AdError.h"
#include "packages/ads/AdInfo.h"
#include "packages/ads/AppOpenAd.h"
#include "packages/ads/BannerView.h"
#include "packages/ads/ConsentForm.h"
#include "packages/ads/FormError.h"
#include "packages/ads/MediationSdk.h"
#include "packages/ads/MobileAds.h"

namespace game {

// The one component through which the game uses advertising: consent, the start-up of the
// mediation SDK (interstitials, rewarded videos) and of the mobile ads SDK (banners, app-open
// ads), and the revenue reports. It wakes in the first scene, survives every scene load and is
// reached through `Instance`; callers test it for presence first. No operation fails into its
// caller: what cannot be done now (no network, SDK not ready, nothing loaded) is skipped.
//
// Fields follow the game's declaration order, the public ones first and the manager's own state
// after the operations. Settings that scenes give are reflected; the SDK key and the ad units are
// settings of the build (AdBuildSettings), kept out of scene files.
// Every wait (the start-up poll, the reload back-off, re-allowing app-open ads) is on game time.
class AdmobAdsManager : public engine::Behaviour {
public:
    static constexpr std::string_view TypeName = "AdmobAdsManager";

    // The reward of a rewarded video: called once per reward the network reports.
    using RewardUserDelegate = std::function<void()>;

    // Test mode: the mobile ads SDK's public sample units for banners and the app-open ad.
    bool isTest = false;
    // Verbose mediation logging at first start, and the banner log lines.
    bool Debug_On = false;

    std::string MaxSdkKey{AdBuildSettings::MaxSdkKey()};
    std::string InterstitialAdUnitId{AdBuildSettings::InterstitialAdUnitId()};
    std::string RewardedAdUnitId{AdBuildSettings::RewardedAdUnitId()};

    static inline engine::Ref<AdmobAdsManager> Instance;

    bool Enable_AdaptiveBanner = true;
    bool Enable_SmallBanner1 = false;
    bool Enable_SmallBanner2 = false;
    bool Enable_MediumBanner = true;
    bool Enable_AppOpen = true;

    std::string MainAppId;  // nothing reads it
    std::string MainBannerId{AdBuildSettings::MainBannerId()};
    std::string MainBannerId2{AdBuildSettings::MainBannerId2()};
    std::string MainBannerId3{AdBuildSettings::MainBannerId3()};
    std::string MainMediumBannerId{AdBuildSettings::MainMediumBannerId()};
    std::string MainAdOpenId{AdBuildSettings::MainAdOpenId()};

    static void Reflect(engine::Reflector<AdmobAdsManager>& r);

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;

    // Start-up and consent.
    void Intilize();
    void Intilize1();
    void checkIntilize();
    void LoadAllAds();
    bool InternetCheck() const;
    void ShowDebug();
    void logshow(std::string_view message);
    void OnConsentInfoUpdated(const std::optional<packages::ads::FormError>& error);
    void LoadConsentForm();
    void OnLoadConsentForm(std::shared_ptr<packages::ads::ConsentForm> form,
                           const std::optional<packages::ads::FormError>& error);
    void LoadForm();
    void OnShowForm(const std::optional<packages::ads::FormError>& error);

    // Interstitials and rewarded videos.
    void ShowInterstitial();
    void ShowRewardedVideo(RewardUserDelegate _delegate);
    void InitializeInterstitialAds();
    void InitializeRewardedAds();
    void LoadInterstitial();
    void LoadRewardedAd();
    void OnInterstitialLoadedEvent(const std::string& adUnitId, const packages::ads::AdInfo& adInfo);
    void OnInterstitialFailedEvent(const std::string& adUnitId, const packages::ads::AdError& errorInfo);
    void InterstitialFailedToDisplayEvent(const std::string& adUnitId,
                                          const packages::ads::AdError& errorInfo,
                                          const packages::ads::AdInfo& adInfo);
    void OnInterstitialDismissedEvent(const std::string& adUnitId, const packages::ads::AdInfo& adInfo);
    void OnInterstitialRevenuePaidEvent(const std::string& adUnitId, const packages::ads::AdInfo& adInfo);
    void OnRewardedAdLoadedEvent(const std::string& adUnitId, const packages::ads::AdInfo& adInfo);
    void OnRewardedAdFailedEvent(const std::string& adUnitId, const packages::ads::AdError& errorInfo);
    void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId,
                                          const packages::ads::AdError& errorInfo,
                                          const packages::ads::AdInfo& adInfo);
    void OnRewardedAdDisplayedEvent(const std::string& adUnitId, const packages::ads::AdInfo& adInfo);
    void OnRewardedAdClickedEvent(const std::string& adUnitId, const packages::ads::AdInfo& adInfo);
    void OnRewardedAdDismissedEvent(const std::string& adUnitId, const packages::ads::AdInfo& adInfo);
    void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const packages::ads::Reward& reward,
                                         const packages::ads::AdInfo& adInfo);
    void OnRewardedAdRevenuePaidEvent(const std::string& adUnitId, const packages::ads::AdInfo& adInfo);

    // Banners.
    void RequestAdaptiveBanner();
    void RequestSmallBanner();
    void RequestSmallBanner2();
    void RequestMediumBanner();
    void ShowAdaptiveBanner(BannerPosition position);
    void ShowSmallBanner1(BannerPosition position);
    void ShowSmallBanner2(BannerPosition position);
    void ShowMediumBanner(BannerPosition position);
    void ShowMediumBanner();
    void Show_Banner1_TopRight();
    void Show_Banner2_TopLeft();
    void HideAdaptiveBanner();
    void HideSmallBanner1();
    void HideSmallBanner2();
    void HideMediumBanner();
    void Hide_Admob_AllBanners();
    void IsSmallAdaptiveBannerReady();
    void IsSmallBanner1Ready();
    void IsSmallBanner2Ready();

    // App-open ads.
    void Show_Both_AppOpen();
    void ShowAppOpenAd_Admob();
    void RequestAppOpen();
    void AllowAppopen();
    void RegisterEventHandlers(const std::shared_ptr<packages::ads::AppOpenAd>& ad);
    void LogResponseInfo();
    void CheckAndShowAppOpenAd();

    // The banner slots, for the session report that tells which banner a player saw.
    const std::shared_ptr<packages::ads::BannerView>& adaptiveBanner() const { return AdaptiveBanner; }
    const std::shared_ptr<packages::ads::BannerView>& smallBanner1() const { return SmallBanner1; }
    const std::shared_ptr<packages::ads::BannerView>& smallBanner2() const { return SmallBanner2; }
    const std::shared_ptr<packages::ads::BannerView>& mediumBanner() const { return MediumBanner; }

private:
    bool Max_SDK_Intialized = false;
    bool isBannerShowing = false;  // kept as the game declares it; nothing reads it
    bool isMRecShowing = false;    // likewise
    std::int32_t interstitialRetryAttempt = 0;
    std::int32_t rewardedRetryAttempt = 0;
    std::int32_t rewardedInterstitialRetryAttempt = 0;  // likewise

    // The callback of the latest ShowRewardedVideo; never cleared.
    static inline RewardUserDelegate NotifyReward;
    // True once the mobile ads SDK started while a network was reachable; never goes back.
    bool Admob_SDK_Intialized = false;

    // Ad units in use, chosen at wake-up from test mode.
    std::string BannerId;
    std::string BannerId2;
    std::string BannerId3;
    std::string MediumBannerId;
    std::string AdOpenId;
    bool AdaptiveBannerLoaded = false;
    bool SmallBanner1Loaded = false;
    bool SmallBanner2Loaded = false;

    std::shared_ptr<packages::ads::BannerView> AdaptiveBanner;
    std::shared_ptr<packages::ads::BannerView> SmallBanner1;
    std::shared_ptr<packages::ads::BannerView> SmallBanner2;
    std::shared_ptr<packages::ads::BannerView> MediumBanner;
    std::shared_ptr<packages::ads::AppOpenAd> _appOpenAd;
    std::shared_ptr<packages::ads::ConsentForm> _consentForm;
    // How long a loaded app-open ad may be shown, on the device's local clock.
    static constexpr engine::TimeSpan TIMEOUT{4, 0, 0};
    engine::DateTime _expireTime = engine::DateTime::MinValue();
    // Whether returning to the game may show an app-open ad.
    bool canshow_Admob_AppOpenAd = false;
    bool isFirstTimeOpened = true;  // nothing reads it

    void OnMaxSdkInitialized(const packages::ads::SdkConfiguration& configuration);
    void OnMobileAdsInitialized(const packages::ads::InitializationStatus& status);
    void OnAppOpenAdLoaded(std::shared_ptr<packages::ads::AppOpenAd> ad,
                           const std::optional<packages::ads::AdError>& error);
    void ChooseAdUnits();
    void RequestConsentInfo();
    // The splash scene neither retries the start-up nor shows an app-open ad on return.
    static bool OnSplashScene();
    // Delay of the next reload after `attempt` failed loads in a row: 2^min(6, attempt) seconds.
    static double RetryDelay(std::int32_t attempt);
    void ReportImpression(const packages::ads::AdInfo& adInfo, std::string_view adFormat);
    void WatchBannerLoad(const std::shared_ptr<packages::ads::BannerView>& banner,
                         bool AdmobAdsManager::*loaded);
    // Shows a requested banner at `position` when online with the SDK up; logs `line` in debug.
    void ShowBanner(packages::ads::BannerView* banner, BannerPosition position, std::string_view line);
    // Hides a requested banner with the SDK up; logs `line` in debug.
    void HideBanner(packages::ads::BannerView* banner, std::string_view line);
    // Shows the loaded app-open ad, logging `line`, unless there is none, it cannot show or it
    // has expired. Whether it was shown.
    bool ShowLoadedAppOpen(std::string_view line);

    // The app-open ad on screen, kept until it closes or fails even when a newer one replaces
    // `_appOpenAd`, so that its close still re-allows and requests app-open ads.
    std::shared_ptr<packages::ads::AppOpenAd> appOpenOnScreen_;
    engine::Subscription maxInitialized_;
    engine::Subscription interstitialHandlers_[5];
    engine::Subscription rewardedHandlers_[8];
    std::string logLine_;  // reused for the lines built from numbers and texts
};

}  // namespace game

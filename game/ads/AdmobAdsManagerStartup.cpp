/*
 * Brings up two ad SDKs and the consent form, then requests the ad types that are switched on.
 * Awake claims the single instance, asks for consent information, picks the unit ids and starts
 * the mobile ads SDK; Start then starts the mediation SDK, whose callback sets up interstitial and
 * rewarded ads. Each SDK has its own ready flag, and LoadAllAds goes by the mobile ads one alone.
 * A repeating check starts the mobile ads SDK again until it has reported ready with a network
 * present. SDK callbacks go through CallWhileAlive, so a late one does nothing after the manager
 * is destroyed.
 */
#include <string>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SceneManager.h"
#include "game/ads/AdmobAdsManager.h"
#include "game/ads/CallWhileAlive.h"
#include "packages/ads/ConsentService.h"

namespace game {

namespace {

// The mobile ads SDK's public sample units.
constexpr std::string_view kSampleBannerUnit = "ca-app-pub-3940256099942544/6300978111";
constexpr std::string_view kSampleAppOpenUnit = "ca-app-pub-3940256099942544/9257395921";

constexpr int kSplashBuildIndex = 0;

}  // namespace

void AdmobAdsManager::Reflect(engine::Reflector<AdmobAdsManager>& r) {
    r.Field("isTest", &AdmobAdsManager::isTest)
        .Field("Debug_On", &AdmobAdsManager::Debug_On)
        .Field("Enable_AdaptiveBanner", &AdmobAdsManager::Enable_AdaptiveBanner)
        .Field("Enable_SmallBanner1", &AdmobAdsManager::Enable_SmallBanner1)
        .Field("Enable_SmallBanner2", &AdmobAdsManager::Enable_SmallBanner2)
        .Field("Enable_MediumBanner", &AdmobAdsManager::Enable_MediumBanner)
        .Field("Enable_AppOpen", &AdmobAdsManager::Enable_AppOpen)
        .Field("MainAppId", &AdmobAdsManager::MainAppId);
    // ShowMediumBanner has an overload that takes a position, so the cast below picks the one
    // without arguments.
    r.Operation("ShowDebug", &AdmobAdsManager::ShowDebug)
        .Operation("LoadAllAds", &AdmobAdsManager::LoadAllAds)
        .Operation("ShowInterstitial", &AdmobAdsManager::ShowInterstitial)
        .Operation("ShowAdaptiveBanner", &AdmobAdsManager::ShowAdaptiveBanner)
        .Operation("ShowSmallBanner1", &AdmobAdsManager::ShowSmallBanner1)
        .Operation("ShowSmallBanner2", &AdmobAdsManager::ShowSmallBanner2)
        .Operation("ShowMediumBanner",
                   static_cast<void (AdmobAdsManager::*)()>(&AdmobAdsManager::ShowMediumBanner))
        .Operation("Show_Banner1_TopRight", &AdmobAdsManager::Show_Banner1_TopRight)
        .Operation("Show_Banner2_TopLeft", &AdmobAdsManager::Show_Banner2_TopLeft)
        .Operation("HideAdaptiveBanner", &AdmobAdsManager::HideAdaptiveBanner)
        .Operation("HideSmallBanner1", &AdmobAdsManager::HideSmallBanner1)
        .Operation("HideSmallBanner2", &AdmobAdsManager::HideSmallBanner2)
        .Operation("HideMediumBanner", &AdmobAdsManager::HideMediumBanner)
        .Operation("Hide_Admob_AllBanners", &AdmobAdsManager::Hide_Admob_AllBanners)
        .Operation("IsSmallAdaptiveBannerReady", &AdmobAdsManager::IsSmallAdaptiveBannerReady)
        .Operation("IsSmallBanner1Ready", &AdmobAdsManager::IsSmallBanner1Ready)
        .Operation("IsSmallBanner2Ready", &AdmobAdsManager::IsSmallBanner2Ready)
        .Operation("Show_Both_AppOpen", &AdmobAdsManager::Show_Both_AppOpen)
        .Operation("ShowAppOpenAd_Admob", &AdmobAdsManager::ShowAppOpenAd_Admob)
        .Operation("LogResponseInfo", &AdmobAdsManager::LogResponseInfo)
        .Operation("CheckAndShowAppOpenAd", &AdmobAdsManager::CheckAndShowAppOpenAd);
}

void AdmobAdsManager::Awake() {
    // A second manager removes its own object and returns here, before it can clear the first
    // one's NotifyReward or start the SDKs again.
    if (Instance) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    // A callback left by a manager of an earlier engine must never reach this one's rewards.
    NotifyReward = nullptr;
    engine::DontDestroyOnLoad(gameObject());

    packages::ads::MobileAds::Current().SetRaiseAdEventsOnMainThread(true);
    RequestConsentInfo();
    // Must come before Intilize, whose completion can lead straight to banner and app open
    // requests that need these ids.
    ChooseAdUnits();
    Intilize();
    engine::Platform::Current().screen.sleepTimeout = engine::Screen::NeverSleep;
    // If the SDK is not ready when this runs, it requests nothing but still sets
    // canshow_Admob_AppOpenAd.
    Invoke(&AdmobAdsManager::LoadAllAds, "LoadAllAds", 0);
    // Runs at about 1, 6, 11 seconds and so on, until checkIntilize cancels it by this same name.
    InvokeRepeating(&AdmobAdsManager::checkIntilize, "checkIntilize", 1, 5);
}

void AdmobAdsManager::Start() {
    auto& mediation = packages::ads::MediationSdk::Current();
    if (Debug_On) mediation.SetVerboseLogging(true);
    // Subscribed before InitializeSdk, so the completion event cannot be missed however soon it
    // comes.
    maxInitialized_ =
        mediation.onSdkInitialized.Subscribe(CallWhileAlive(this, &AdmobAdsManager::OnMaxSdkInitialized));
    mediation.SetSdkKey(MaxSdkKey);
    mediation.InitializeSdk();
    engine::Log::Info(mediation.IsVerboseLoggingEnabled() ? "LogTrue" : "LogFalse");
}

void AdmobAdsManager::OnMaxSdkInitialized(const packages::ads::SdkConfiguration& /*configuration*/) {
    Max_SDK_Intialized = true;
    logshow("MAX SDK Initialized");
    InitializeInterstitialAds();
    InitializeRewardedAds();
}

void AdmobAdsManager::RequestConsentInfo() {
    packages::ads::ConsentRequestParameters parameters;
    parameters.consentDebugSettings.debugGeography = packages::ads::DebugGeography::EEA;
    parameters.consentDebugSettings.testDeviceHashedIds = {
        std::string(AdBuildSettings::ConsentTestDeviceHashedId())};
    parameters.tagForUnderAgeOfConsent = false;
    packages::ads::ConsentService::Current().RequestInfoUpdate(
        parameters, CallWhileAlive(this, &AdmobAdsManager::OnConsentInfoUpdated));
}

void AdmobAdsManager::OnConsentInfoUpdated(const std::optional<packages::ads::FormError>& error) {
    if (error) {
        engine::Log::Error(error->message);
        return;
    }
    // When no form is available the consent flow ends here and nothing is shown.
    if (packages::ads::ConsentService::Current().IsConsentFormAvailable()) LoadConsentForm();
}

void AdmobAdsManager::LoadConsentForm() {
    LoadForm();
}

void AdmobAdsManager::LoadForm() {
    packages::ads::ConsentService::Current().LoadForm(
        CallWhileAlive(this, &AdmobAdsManager::OnLoadConsentForm));
}

void AdmobAdsManager::OnLoadConsentForm(std::shared_ptr<packages::ads::ConsentForm> form,
                                        const std::optional<packages::ads::FormError>& error) {
    if (error) {
        engine::Log::Error(error->message);
        return;
    }
    // Kept in a member so that the form outlives this callback while it is on screen.
    _consentForm = std::move(form);
    // Any status but Required leaves the form loaded and unshown, which is also what ends the load
    // and show cycle that OnShowForm continues.
    if (packages::ads::ConsentService::Current().consentStatus() != packages::ads::ConsentStatus::Required)
        return;
    if (!_consentForm) return;
    _consentForm->Show(CallWhileAlive(this, &AdmobAdsManager::OnShowForm));
}

void AdmobAdsManager::OnShowForm(const std::optional<packages::ads::FormError>& error) {
    if (error) {
        engine::Log::Error(error->message);
        return;
    }
    // Loads a fresh form once the shown one closes. If consent is still Required,
    // OnLoadConsentForm shows it again; otherwise it is only kept. An error above breaks the
    // cycle.
    LoadForm();
}

void AdmobAdsManager::ChooseAdUnits() {
    // In test mode all four banner ids share one sample unit and app open ads get their own.
    // Interstitial and rewarded ids are not chosen here.
    if (isTest) {
        BannerId = kSampleBannerUnit;
        MediumBannerId = kSampleBannerUnit;
        BannerId2 = kSampleBannerUnit;
        BannerId3 = kSampleBannerUnit;
        AdOpenId = kSampleAppOpenUnit;
    } else {
        BannerId = MainBannerId;
        MediumBannerId = MainMediumBannerId;
        BannerId2 = MainBannerId2;
        BannerId3 = MainBannerId3;
        AdOpenId = MainAdOpenId;
    }
}

void AdmobAdsManager::Intilize() {
    packages::ads::MobileAds::Current().Initialize(
        CallWhileAlive(this, &AdmobAdsManager::OnMobileAdsInitialized));
}

void AdmobAdsManager::Intilize1() {
    Intilize();
}

void AdmobAdsManager::OnMobileAdsInitialized(const packages::ads::InitializationStatus& /*status*/) {
    // A completion without a network does not count: the flag stays false, so checkIntilize starts
    // the SDK again on a later tick.
    if (!InternetCheck()) return;
    Admob_SDK_Intialized = true;
    LoadAllAds();
}

void AdmobAdsManager::checkIntilize() {
    // On the splash scene a tick does nothing, and the repeat is not cancelled, so checking goes
    // on once another scene is active.
    if (OnSplashScene()) return;
    if (Admob_SDK_Intialized) {
        engine::Log::Info("SDK_Intialized with Ads");
        CancelInvoke("checkIntilize");
        return;
    }
    engine::Log::Info("Intilize Call ");
    Intilize1();
}

void AdmobAdsManager::LoadAllAds() {
    if (InternetCheck() && Admob_SDK_Intialized) {
        engine::Log::Info("Load All Ads");
        if (Enable_AdaptiveBanner) RequestAdaptiveBanner();
        if (Enable_SmallBanner1) RequestSmallBanner();
        if (Enable_SmallBanner2) RequestSmallBanner2();
        if (Enable_MediumBanner) RequestMediumBanner();
        if (Enable_AppOpen) RequestAppOpen();
    }
    // Set even when nothing was requested, whether for lack of a network or of a ready SDK.
    canshow_Admob_AppOpenAd = true;
}

bool AdmobAdsManager::OnSplashScene() {
    return engine::Scenes().activeBuildIndex() == kSplashBuildIndex;
}

bool AdmobAdsManager::InternetCheck() const {
    // TryCurrent may give no platform; that counts as offline, so callers need no check of their
    // own.
    const engine::Platform* platform = engine::Platform::TryCurrent();
    return platform && platform->network.internetReachability() != engine::NetworkReachability::NotReachable;
}

void AdmobAdsManager::ShowDebug() {
    packages::ads::MediationSdk::Current().ShowMediationDebugger();
}

void AdmobAdsManager::logshow(std::string_view /*message*/) {}

}  // namespace game

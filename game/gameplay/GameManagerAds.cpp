#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "game/ads/AdmobAdsManager.h"
#include "game/gameplay/GameManager.h"
#include "game/progress/CoinLedger.h"

namespace game {

namespace {
// The interstitial sequence with the loading overlay, in real-time seconds.
constexpr double kOverlayBeforeAd = 2.5;
constexpr double kOverlayAfterAd = 0.5;
constexpr double kBannerAfterOverlay = 0.3;
constexpr double kNoLoadingFlagReset = 2;  // real-time seconds
constexpr float kPeriodicMinScale = 0.5f;  // neither paused nor in the level-end slow motion
}  // namespace

void GameManager::ShowInterstitialCall() {
    if (!isAdShowing) StartCoroutine(ShowInterstitialWithDelay());
}

engine::Routine GameManager::ShowInterstitialWithDelay() {
    isAdShowing = true;
    if (loadingPanel) loadingPanel->SetActive(true);
    co_await engine::WaitForSecondsRealtime(kOverlayBeforeAd);
    ShowInterstitialIfAds();
    co_await engine::WaitForSecondsRealtime(kOverlayAfterAd);
    if (loadingPanel) loadingPanel->SetActive(false);
    co_await engine::WaitForSecondsRealtime(kBannerAfterOverlay);
    ShowMediumBannerOverPause();
    isAdShowing = false;
}

void GameManager::ShowInterstitialNoLoading() {
    if (isAdShowing) return;
    isAdShowing = true;
    ShowInterstitialIfAds();
    ShowMediumBannerOverPause();
    StartCoroutine(ResetAdFlag());
}

engine::Routine GameManager::ResetAdFlag() {
    co_await engine::WaitForSecondsRealtime(kNoLoadingFlagReset);
    isAdShowing = false;
}

void GameManager::StartInterstitialLoop() {
    if (interstitialLoop) StopCoroutine(interstitialLoop);
    interstitialLoop = StartCoroutine(InterstitialTimer());
}

engine::Routine GameManager::InterstitialTimer() {
    for (;;) {
        co_await engine::WaitForSecondsRealtime(interstitialDelay);
        if (!isAdShowing && engine::Time::timeScale() > kPeriodicMinScale && !isAutoMissionShowing)
            ShowInterstitialNoLoading();
    }
}

void GameManager::OnClickRewardedVideo(std::int32_t reward) {
    AdmobAdsManager* ads = AdmobAdsManager::Instance.get();
    if (!ads) return;
    // The reward may be earned after this manager is gone (the city reloaded while the video
    // showed); the coins are still the player's, so the callback needs nothing of the manager.
    ads->ShowRewardedVideo(
        [reward] { CoinLedger::Add(engine::Platform::Current().settings, reward, CoinSource::Videos); });
}

void GameManager::RewardGranted(std::int32_t amount) {
    CoinLedger::Add(engine::Platform::Current().settings, amount, CoinSource::Levels);
}

void GameManager::ShowInterstitialIfAds() {
    if (AdmobAdsManager::Instance) AdmobAdsManager::Instance->ShowInterstitial();
}

void GameManager::ShowMediumBannerOverPause() {
    if (pausePanel && pausePanel->activeInHierarchy() && AdmobAdsManager::Instance)
        AdmobAdsManager::Instance->ShowMediumBanner();
}

void GameManager::HideAdaptiveBannerIfAds() {
    if (AdmobAdsManager::Instance) AdmobAdsManager::Instance->HideAdaptiveBanner();
}

}  // namespace game

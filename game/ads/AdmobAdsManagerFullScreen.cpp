/*
 * Runs interstitials and rewarded videos through the mediation SDK, each kind as a loop that keeps
 * one ad in stock. The Initialize methods subscribe to the SDK's events and start the first load;
 * from then on the event handlers drive the loop, loading again after a close or a failed display
 * and, with a growing delay, after a failed load. The Show methods only use what is ready. Both
 * kinds also clear the flag that lets a return to the game show an app-open ad, and set it again
 * after the close.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/platform/Platform.h"
#include "game/ads/AdmobAdsManager.h"
#include "game/ads/CallWhileAlive.h"
#include "game/progress/SavedKeys.h"

namespace game {

namespace {

constexpr double kAllowAppOpenAfterFullScreen = 3;  // seconds of game time after a close

// Builds a logshow message without keeping it: the hook discards it.
std::string WithCode(std::string_view text, const packages::ads::AdError& error) {
    std::string message(text);
    message += error.CodeName();
    return message;
}

}  // namespace

// The counters are raised before this is called, so the first failure waits 2 seconds, the second
// 4, and the sixth and all later ones 64. The cap keeps a long time offline from pushing the next
// try ever further away.
double AdmobAdsManager::RetryDelay(std::int32_t attempt) {
    return std::pow(2.0, std::min(6, attempt));
}

void AdmobAdsManager::InitializeInterstitialAds() {
    auto& events = packages::ads::MediationSdk::Current().interstitialEvents;
    interstitialHandlers_[0] =
        events.onAdLoaded.Subscribe(CallWhileAlive(this, &AdmobAdsManager::OnInterstitialLoadedEvent));
    interstitialHandlers_[1] =
        events.onAdLoadFailed.Subscribe(CallWhileAlive(this, &AdmobAdsManager::OnInterstitialFailedEvent));
    interstitialHandlers_[2] = events.onAdDisplayFailed.Subscribe(
        CallWhileAlive(this, &AdmobAdsManager::InterstitialFailedToDisplayEvent));
    interstitialHandlers_[3] =
        events.onAdHidden.Subscribe(CallWhileAlive(this, &AdmobAdsManager::OnInterstitialDismissedEvent));
    interstitialHandlers_[4] = events.onAdRevenuePaid.Subscribe(
        CallWhileAlive(this, &AdmobAdsManager::OnInterstitialRevenuePaidEvent));
    // Comes last, when all five handlers are in place, so the outcome of the first load cannot be
    // missed; a missed failure would leave no retry scheduled.
    LoadInterstitial();
}

void AdmobAdsManager::InitializeRewardedAds() {
    auto& events = packages::ads::MediationSdk::Current().rewardedEvents;
    rewardedHandlers_[0] =
        events.onAdLoaded.Subscribe(CallWhileAlive(this, &AdmobAdsManager::OnRewardedAdLoadedEvent));
    rewardedHandlers_[1] =
        events.onAdLoadFailed.Subscribe(CallWhileAlive(this, &AdmobAdsManager::OnRewardedAdFailedEvent));
    rewardedHandlers_[2] = events.onAdDisplayFailed.Subscribe(
        CallWhileAlive(this, &AdmobAdsManager::OnRewardedAdFailedToDisplayEvent));
    rewardedHandlers_[3] =
        events.onAdDisplayed.Subscribe(CallWhileAlive(this, &AdmobAdsManager::OnRewardedAdDisplayedEvent));
    rewardedHandlers_[4] =
        events.onAdClicked.Subscribe(CallWhileAlive(this, &AdmobAdsManager::OnRewardedAdClickedEvent));
    rewardedHandlers_[5] =
        events.onAdHidden.Subscribe(CallWhileAlive(this, &AdmobAdsManager::OnRewardedAdDismissedEvent));
    rewardedHandlers_[6] = events.onAdReceivedReward.Subscribe(
        CallWhileAlive(this, &AdmobAdsManager::OnRewardedAdReceivedRewardEvent));
    rewardedHandlers_[7] = events.onAdRevenuePaid.Subscribe(
        CallWhileAlive(this, &AdmobAdsManager::OnRewardedAdRevenuePaidEvent));
    // Last for the same reason as in InitializeInterstitialAds.
    LoadRewardedAd();
}

// Also run by Invoke as a delayed retry, so it has to stay callable without arguments.
void AdmobAdsManager::LoadInterstitial() {
    logshow("LoadInterstitial Request");
    packages::ads::MediationSdk::Current().LoadInterstitial(InterstitialAdUnitId);
}

void AdmobAdsManager::LoadRewardedAd() {
    logshow("LoadRewardedAd");
    packages::ads::MediationSdk::Current().LoadRewardedAd(RewardedAdUnitId);
}

// When nothing is ready, the call ends without requesting an ad, because the event handlers
// already arrange the next load after each close or failure.
void AdmobAdsManager::ShowInterstitial() {
    logshow("ShowInterstitial");
    auto& mediation = packages::ads::MediationSdk::Current();
    if (!mediation.IsInterstitialReady(InterstitialAdUnitId)) {
        logshow("Interstitial Ad not ready");
        return;
    }
    // Cleared before the ad covers the game, so that coming back from it does not count as a
    // return that may show an app-open ad.
    canshow_Admob_AppOpenAd = false;
    mediation.ShowInterstitial(InterstitialAdUnitId);
    engine::SettingsStore& store = engine::Platform::Current().settings;
    // Held at the stored range: an edited store at the limit counts on to 0, not past it.
    const std::int32_t shown = SavedKeys::InterCount.Read(store);
    SavedKeys::InterCount.Write(store, shown < std::numeric_limits<std::int32_t>::max() ? shown + 1 : shown);
    // The stored count cycles through 0, 1 and 2: a third show raises 2 to 3, which is written
    // back as 0 here.
    if (SavedKeys::InterCount.Read(store) >= 3) SavedKeys::InterCount.Write(store, 0);
}

void AdmobAdsManager::ShowRewardedVideo(RewardUserDelegate _delegate) {
    logshow("ShowRewardedAd");
    // Stored before the readiness test, so even a call that shows nothing replaces the previous
    // callback.
    NotifyReward = std::move(_delegate);
    auto& mediation = packages::ads::MediationSdk::Current();
    if (!mediation.IsRewardedAdReady(RewardedAdUnitId)) {
        logshow("ShowRewardedAd Ad not ready");
        return;
    }
    mediation.ShowRewardedAd(RewardedAdUnitId);
    canshow_Admob_AppOpenAd = false;
}

void AdmobAdsManager::OnInterstitialLoadedEvent(const std::string& /*adUnitId*/,
                                                const packages::ads::AdInfo& /*adInfo*/) {
    // Starts the back-off afresh: after this, the next failed load waits 2 seconds again, however
    // many failures came before.
    interstitialRetryAttempt = 0;
    logshow("Interstitial loaded");
}

void AdmobAdsManager::OnInterstitialFailedEvent(const std::string& /*adUnitId*/,
                                                const packages::ads::AdError& errorInfo) {
    ++interstitialRetryAttempt;
    Invoke(&AdmobAdsManager::LoadInterstitial, "LoadInterstitial", RetryDelay(interstitialRetryAttempt));
    logshow(WithCode("Interstitial failed to load with error code: ", errorInfo));
}

// A failed display reloads at once and leaves the retry counter alone; the back-off applies only
// if that new load fails too.
void AdmobAdsManager::InterstitialFailedToDisplayEvent(const std::string& /*adUnitId*/,
                                                       const packages::ads::AdError& errorInfo,
                                                       const packages::ads::AdInfo& /*adInfo*/) {
    LoadInterstitial();
    logshow(WithCode("Interstitial failed to display with error code: ", errorInfo));
}

void AdmobAdsManager::OnInterstitialDismissedEvent(const std::string& /*adUnitId*/,
                                                   const packages::ads::AdInfo& /*adInfo*/) {
    LoadInterstitial();
    // The flag stays down for three seconds of game time, so a resume that comes with the close
    // does not bring up an app-open ad through OnApplicationPause.
    Invoke(&AdmobAdsManager::AllowAppopen, "AllowAppopen", kAllowAppOpenAfterFullScreen);
    // This path does not test the flag, so a loaded app-open ad follows the interstitial directly;
    // if none can be shown, one is requested for later.
    if (InternetCheck() && Enable_AppOpen) Show_Both_AppOpen();
    logshow("Interstitial dismissed");
}

void AdmobAdsManager::OnRewardedAdLoadedEvent(const std::string& /*adUnitId*/,
                                              const packages::ads::AdInfo& /*adInfo*/) {
    rewardedRetryAttempt = 0;
    logshow("Rewarded ad loaded");
}

void AdmobAdsManager::OnRewardedAdFailedEvent(const std::string& /*adUnitId*/,
                                              const packages::ads::AdError& errorInfo) {
    // Counted apart from the interstitial failures, so trouble with one kind of ad does not slow
    // the reloads of the other.
    ++rewardedRetryAttempt;
    Invoke(&AdmobAdsManager::LoadRewardedAd, "LoadRewardedAd", RetryDelay(rewardedRetryAttempt));
    logshow(WithCode("Rewarded ad failed to load with error code: ", errorInfo));
}

void AdmobAdsManager::OnRewardedAdFailedToDisplayEvent(const std::string& /*adUnitId*/,
                                                       const packages::ads::AdError& errorInfo,
                                                       const packages::ads::AdInfo& /*adInfo*/) {
    LoadRewardedAd();
    logshow(WithCode("Rewarded ad failed to display with error code: ", errorInfo));
}

void AdmobAdsManager::OnRewardedAdDisplayedEvent(const std::string& /*adUnitId*/,
                                                 const packages::ads::AdInfo& /*adInfo*/) {
    logshow("Rewarded ad displayed");
}

void AdmobAdsManager::OnRewardedAdClickedEvent(const std::string& /*adUnitId*/,
                                               const packages::ads::AdInfo& /*adInfo*/) {
    logshow("Rewarded ad clicked");
}

// Closing gives no reward; that comes only from OnRewardedAdReceivedRewardEvent. Unlike a closed
// interstitial, it also does not lead straight into an app-open ad.
void AdmobAdsManager::OnRewardedAdDismissedEvent(const std::string& /*adUnitId*/,
                                                 const packages::ads::AdInfo& /*adInfo*/) {
    LoadRewardedAd();
    Invoke(&AdmobAdsManager::AllowAppopen, "AllowAppopen", kAllowAppOpenAfterFullScreen);
    logshow("Rewarded ad dismissed");
}

void AdmobAdsManager::OnRewardedAdReceivedRewardEvent(const std::string& /*adUnitId*/,
                                                      const packages::ads::Reward& /*reward*/,
                                                      const packages::ads::AdInfo& /*adInfo*/) {
    // A copy: the reward may start another rewarded video, which replaces the stored callback.
    if (RewardUserDelegate notify = NotifyReward) notify();
    logshow("Rewarded ad received reward");
}

}  // namespace game

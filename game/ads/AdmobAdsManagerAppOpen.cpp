/*
 * Loads, keeps and shows one app-open ad at a time. RequestAppOpen starts a load,
 * OnAppOpenAdLoaded stores the result with an expiry time and attaches the handlers, and
 * ShowLoadedAppOpen puts it on screen. When it closes, the handlers request the next ad at once
 * and allow showing again a little later. Returning to the game is the trigger in
 * OnApplicationPause, gated by a flag that the full-screen ads also clear.
 */
#include <string>
#include <utility>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "game/ads/AdmobAdsManager.h"
#include "game/ads/CallWhileAlive.h"
#include "packages/ads/AdRequest.h"

namespace game {

namespace {

constexpr double kAllowAppOpenAfterAppOpen = 1;  // seconds of game time after an app-open close

// The expiry is both stamped and tested with this clock; mixing in one of another time zone would
// shift the four hours.
engine::DateTime LocalNow() {
    return engine::Platform::Current().clock.Now();
}

}  // namespace

void AdmobAdsManager::RequestAppOpen() {
    engine::Log::Info("Loading app open ad.");
    packages::ads::MobileAds::Current().LoadAppOpenAd(
        AdOpenId, packages::ads::AdRequest{}, CallWhileAlive(this, &AdmobAdsManager::OnAppOpenAdLoaded));
}

// Either failure returns before the fields are touched, so an ad loaded earlier stays in place
// with its own expiry. No retry is scheduled here.
void AdmobAdsManager::OnAppOpenAdLoaded(std::shared_ptr<packages::ads::AppOpenAd> ad,
                                        const std::optional<packages::ads::AdError>& error) {
    if (error) {
        engine::Log::Error("App open ad failed to load an ad with error : " + error->GetMessage());
        return;
    }
    if (!ad) {
        engine::Log::Error("Unexpected error: App open ad load event fired with  null ad and null error.");
        return;
    }
    std::string line = "App open ad loaded with response : ";
    if (const auto response = ad->GetResponseInfo()) line += response->ToString();
    engine::Log::Info(line);
    _appOpenAd = std::move(ad);
    // An ad loaded at 10:00 expires at 14:00, and at exactly 14:00 it is already refused, because
    // the test in ShowLoadedAppOpen is a strict less-than.
    _expireTime = LocalNow() + TIMEOUT;
    RegisterEventHandlers(_appOpenAd);
}

void AdmobAdsManager::RegisterEventHandlers(const std::shared_ptr<packages::ads::AppOpenAd>& ad) {
    if (!ad) return;
    // The handlers live in the ad, which can outlast this component, so they hold a Ref and check
    // it before use instead of capturing the bare pointer.
    engine::Ref<AdmobAdsManager> self = this;
    ad->onAdPaid.Add([](const packages::ads::AdValue& value) {
        std::string line = "App open ad paid ";
        engine::Format::AppendInt(line, value.value);
        line += ' ';
        line += value.currencyCode;
        line += '.';
        engine::Log::Info(line);
    });
    ad->onAdImpressionRecorded.Add([] { engine::Log::Info("App open ad recorded an impression."); });
    ad->onAdClicked.Add([] { engine::Log::Info("App open ad was clicked."); });
    ad->onAdFullScreenContentOpened.Add([] { engine::Log::Info("App open ad full screen content opened."); });
    ad->onAdFullScreenContentClosed.Add([self] {
        engine::Log::Info("App open ad full screen content closed.");
        AdmobAdsManager* manager = self.get();
        if (!manager) return;
        manager->appOpenOnScreen_.reset();
        manager->Invoke(&AdmobAdsManager::AllowAppopen, "AllowAppopen", kAllowAppOpenAfterAppOpen);
        manager->RequestAppOpen();
    });
    ad->onAdFullScreenContentFailed.Add([self](const packages::ads::AdError& error) {
        engine::Log::Error("App open ad failed to open full screen content with error : " +
                           error.GetMessage());
        AdmobAdsManager* manager = self.get();
        if (!manager) return;
        manager->appOpenOnScreen_.reset();
        manager->RequestAppOpen();
    });
}

bool AdmobAdsManager::ShowLoadedAppOpen(std::string_view line) {
    if (!_appOpenAd || !_appOpenAd->CanShowAd() || !(LocalNow() < _expireTime)) return false;
    engine::Log::Info(line);
    // Set before Show, so that if a failure is reported while Show still runs, the failure handler
    // can clear it; set afterwards, it would hold on to the failed ad.
    appOpenOnScreen_ = _appOpenAd;
    _appOpenAd->Show();
    return true;
}

// With nothing to show, this only starts a load: the ad that arrives waits for a later call and
// does not pop up by itself. ShowAppOpenAd_Admob differs in that it logs and requests nothing.
void AdmobAdsManager::Show_Both_AppOpen() {
    if (!InternetCheck()) return;
    if (!ShowLoadedAppOpen("Showing app open ad Admob.")) RequestAppOpen();
}

void AdmobAdsManager::ShowAppOpenAd_Admob() {
    if (!InternetCheck()) return;
    if (!ShowLoadedAppOpen("Showing app open ad.")) engine::Log::Info("App open ad is not ready yet.");
}

void AdmobAdsManager::AllowAppopen() {
    if (!canshow_Admob_AppOpenAd) canshow_Admob_AppOpenAd = true;
}

void AdmobAdsManager::OnApplicationPause(bool paused) {
    if (paused) return;
    if (OnSplashScene()) return;
    if (!InternetCheck() || !Enable_AppOpen || !canshow_Admob_AppOpenAd) return;
    // Cleared before showing, so that a resume caused by the ad itself is stopped by the test
    // above. AllowAppopen sets it again one second after the close.
    canshow_Admob_AppOpenAd = false;
    Show_Both_AppOpen();
}

void AdmobAdsManager::LogResponseInfo() {
    if (!_appOpenAd) return;
    if (const auto response = _appOpenAd->GetResponseInfo()) engine::Log::Info(response->ToString());
}

void AdmobAdsManager::CheckAndShowAppOpenAd() {}

}  // namespace game

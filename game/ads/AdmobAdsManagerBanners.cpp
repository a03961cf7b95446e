/*
 * Manages four banner slots: adaptive, two small ones and a medium one. A Request method fills a
 * slot with a view that loads hidden, and the Show and Hide methods then pass that slot to
 * ShowBanner or HideBanner, which hold the shared checks. An empty slot is skipped, so showing
 * before requesting has no effect on screen. Separately, WatchBannerLoad attaches a handler that
 * records a finished load in the slot's flag.
 */
#include <string>

#include "engine/core/Log.h"
#include "game/ads/AdmobAdsManager.h"
#include "packages/ads/AdRequest.h"
#include "packages/ads/AdSize.h"

namespace game {

namespace {

using packages::ads::AdSize;
using packages::ads::BannerView;

// Creates a banner, loads it and hides it at once, so it loads out of sight.
std::shared_ptr<BannerView> RequestHidden(const std::string& adUnitId, AdSize size, BannerPosition position) {
    std::shared_ptr<BannerView> banner =
        packages::ads::MobileAds::Current().CreateBannerView(adUnitId, size, position);
    banner->LoadAd(packages::ads::AdRequest{});
    banner->Hide();
    return banner;
}

}  // namespace

// The debug line is written even when the checks fail, so it proves that a show was asked for, not
// that a banner is visible. The position is applied on each call, which lets one loaded banner
// move between screens' layouts without a new request.
void AdmobAdsManager::ShowBanner(BannerView* banner, BannerPosition position, std::string_view line) {
    if (InternetCheck() && Admob_SDK_Intialized && banner) {
        banner->Show();
        banner->SetPosition(position);
    }
    if (Debug_On) engine::Log::Info(line);
}

// Unlike ShowBanner this does not ask for a network, so a banner already on screen can still be
// taken down after the connection drops.
void AdmobAdsManager::HideBanner(BannerView* banner, std::string_view line) {
    if (Admob_SDK_Intialized && banner) banner->Hide();
    if (Debug_On) engine::Log::Info(line);
}

// The unit ids are chosen at wake-up, so requests must come after that. Requesting again puts a
// new view in the slot, and a handler that WatchBannerLoad added to the old view does not carry
// over to the new one.
void AdmobAdsManager::RequestAdaptiveBanner() {
    AdaptiveBanner = RequestHidden(BannerId, AdSize::FullWidthAdaptive(), BannerPosition::Bottom);
    if (Debug_On) engine::Log::Info("--> Request Adaptive Banner");
}

void AdmobAdsManager::RequestSmallBanner() {
    SmallBanner1 = RequestHidden(BannerId2, AdSize::Banner(), BannerPosition::Top);
    if (Debug_On) engine::Log::Info("--> Request Small Banner");
}

void AdmobAdsManager::RequestSmallBanner2() {
    SmallBanner2 = RequestHidden(BannerId3, AdSize::Banner(), BannerPosition::BottomRight);
    if (Debug_On) engine::Log::Info("--> Request Small Banner");
}

void AdmobAdsManager::RequestMediumBanner() {
    MediumBanner = RequestHidden(MediumBannerId, AdSize::MediumRectangle(), BannerPosition::BottomLeft);
    if (Debug_On) engine::Log::Info("--> Request Medium Banner");
}

// The adaptive and the medium slot are always requested in the game (both enabled by default);
// a slot that was never requested has nothing to show or hide, so it is skipped like the small
// ones rather than dereferenced.

void AdmobAdsManager::ShowAdaptiveBanner(BannerPosition position) {
    ShowBanner(AdaptiveBanner.get(), position, "--> Show Adaptive Banner");
}

void AdmobAdsManager::ShowSmallBanner1(BannerPosition position) {
    ShowBanner(SmallBanner1.get(), position, "--> Show Small Banner 1");
}

void AdmobAdsManager::ShowSmallBanner2(BannerPosition position) {
    ShowBanner(SmallBanner2.get(), position, "--> Show Small Banner 2");
}

void AdmobAdsManager::ShowMediumBanner(BannerPosition position) {
    ShowBanner(MediumBanner.get(), position, "--> Show Medium Banner");
}

// Uses the same corner as RequestMediumBanner, so it also brings back a banner that a positioned
// call had moved.
void AdmobAdsManager::ShowMediumBanner() {
    ShowMediumBanner(BannerPosition::BottomLeft);
}

void AdmobAdsManager::Show_Banner1_TopRight() {
    ShowSmallBanner1(BannerPosition::TopRight);
}

void AdmobAdsManager::Show_Banner2_TopLeft() {
    ShowSmallBanner2(BannerPosition::TopLeft);
}

void AdmobAdsManager::HideAdaptiveBanner() {
    HideBanner(AdaptiveBanner.get(), "--> Hide Adaptive Banner");
}

void AdmobAdsManager::HideSmallBanner1() {
    HideBanner(SmallBanner1.get(), "--> Hide Small Banner 1");
}

void AdmobAdsManager::HideSmallBanner2() {
    HideBanner(SmallBanner2.get(), "--> Hide Small Banner 2");
}

void AdmobAdsManager::HideMediumBanner() {
    HideBanner(MediumBanner.get(), "--> Hide Medium Banner");
}

// The enable flags choose what is hidden, not what is on screen: with the defaults, the adaptive
// and medium banners are hidden and the small ones are left as they are.
void AdmobAdsManager::Hide_Admob_AllBanners() {
    if (!Admob_SDK_Intialized) return;
    if (Enable_AdaptiveBanner) HideAdaptiveBanner();
    if (Enable_SmallBanner1) HideSmallBanner1();
    if (Enable_SmallBanner2) HideSmallBanner2();
    if (Enable_MediumBanner) HideMediumBanner();
}

// The member pointer selects which loaded flag the handler sets, so one body serves three slots.
// The slot must be filled first: without a view, a network or a started SDK, nothing is attached.
void AdmobAdsManager::WatchBannerLoad(const std::shared_ptr<BannerView>& banner,
                                      bool AdmobAdsManager::*loaded) {
    if (!InternetCheck() || !Admob_SDK_Intialized || !banner) return;
    engine::Ref<AdmobAdsManager> self = this;
    // The banner owns this handler, so a shared pointer captured here would make the banner keep
    // itself alive; the weak one lets it go when its slot is replaced.
    std::weak_ptr<BannerView> weak = banner;
    banner->onBannerAdLoaded.Add([self, weak, loaded] {
        AdmobAdsManager* manager = self.get();
        if (!manager) return;
        std::string line = "Banner view loaded an ad with response : ";
        if (const auto view = weak.lock())
            if (const auto response = view->GetResponseInfo()) line += response->ToString();
        engine::Log::Info(line);
        manager->*loaded = true;
    });
}

// Despite the question in their names, this and the two methods below return no answer: they start
// watching, and the flag turns true when a load is reported later.
void AdmobAdsManager::IsSmallAdaptiveBannerReady() {
    WatchBannerLoad(AdaptiveBanner, &AdmobAdsManager::AdaptiveBannerLoaded);
}

void AdmobAdsManager::IsSmallBanner1Ready() {
    WatchBannerLoad(SmallBanner1, &AdmobAdsManager::SmallBanner1Loaded);
}

void AdmobAdsManager::IsSmallBanner2Ready() {
    WatchBannerLoad(SmallBanner2, &AdmobAdsManager::SmallBanner2Loaded);
}

}  // namespace game

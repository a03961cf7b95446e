/*
 * Turns a panel's flags into show and hide calls on the ad manager found at wake-up. The flags are
 * applied in a fixed order, so when two conflict the later step wins.
 */
#include "game/ads/MediumBannerHandler.h"

#include "engine/scene/Instantiate.h"

namespace game {

void MediumBannerHandler::Reflect(engine::Reflector<MediumBannerHandler>& r) {
    r.Field("Small_Banner", &MediumBannerHandler::Small_Banner)
        .Field("Adaptive_Banner", &MediumBannerHandler::Adaptive_Banner)
        .Field("Medium_Banner", &MediumBannerHandler::Medium_Banner)
        .Field("SmallPos_Top", &MediumBannerHandler::SmallPos_Top)
        .Field("MedPos_Bottom", &MediumBannerHandler::MedPos_Bottom)
        .Field("Hide_Mediumbanner_OnEnable", &MediumBannerHandler::Hide_Mediumbanner_OnEnable)
        .Field("Hide_Mediumbanner_OnDisable", &MediumBannerHandler::Hide_Mediumbanner_OnDisable)
        .Operation("CallingDelay", &MediumBannerHandler::CallingDelay);
}

void MediumBannerHandler::Awake() {
    mediationHandler = engine::FindObjectOfType<AdmobAdsManager>();
}

void MediumBannerHandler::OnEnable() {
    CallingDelay();
}

// Without an ad manager every step is skipped: there is no banner to show or hide.
void MediumBannerHandler::CallingDelay() {
    AdmobAdsManager* ads = mediationHandler.get();
    if (!ads) return;
    // With SmallPos_Top off no small banner is requested, but the adaptive one is still hidden.
    if (Small_Banner) {
        if (SmallPos_Top) ads->ShowSmallBanner1(BannerPosition::Top);
        ads->HideAdaptiveBanner();
    }
    // With Small_Banner set as well, this step runs second: the adaptive banner is shown again and
    // small banner 1 hidden.
    if (Adaptive_Banner) {
        ads->ShowAdaptiveBanner(BannerPosition::Top);
        ads->HideSmallBanner1();
        ads->HideSmallBanner2();
    }
    if (Medium_Banner && MedPos_Bottom) ads->ShowMediumBanner(BannerPosition::BottomLeft);
    // Comes last, so it also hides a medium banner requested just above.
    if (Hide_Mediumbanner_OnEnable) ads->HideMediumBanner();
}

void MediumBannerHandler::OnDisable() {
    if (!Hide_Mediumbanner_OnDisable) return;
    if (AdmobAdsManager* ads = mediationHandler.get()) ads->HideMediumBanner();
}

}  // namespace game

#pragma once

#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/Reflection.h"
#include "game/ads/AdmobAdsManager.h"

namespace game {

// Switches the banners a panel wants when it opens, and optionally hides the medium banner when
// it closes. Whether a banner can show (SDK ready, network) is the ad manager's to decide.
class MediumBannerHandler : public engine::Behaviour {
public:
    static constexpr std::string_view TypeName = "MediumBannerHandler";

private:
    engine::Ref<AdmobAdsManager> mediationHandler;  // the first ad manager loaded at wake-up

public:
    bool Small_Banner = false;     // small banner 1, and no adaptive banner
    bool Adaptive_Banner = false;  // the adaptive banner, and no small banners
    bool Medium_Banner = false;
    bool SmallPos_Top = true;   // small banner 1 at the top; when false it is not shown
    bool MedPos_Bottom = true;  // the medium banner at the bottom left; when false it is not shown
    bool Hide_Mediumbanner_OnEnable = false;
    bool Hide_Mediumbanner_OnDisable = false;

    static void Reflect(engine::Reflector<MediumBannerHandler>& r);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Applies the panel's banner choice.
    void CallingDelay();
};

}  // namespace game

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/ui/InterfaceLayout.h"
#include "packages/ads/AdError.h"
#include "packages/ads/AdEvent.h"
#include "packages/ads/AdRequest.h"
#include "packages/ads/AdSize.h"
#include "packages/ads/BannerPosition.h"
#include "packages/ads/ResponseInfo.h"

namespace packages::ads {

class SimulatedAdNetwork;

// One banner of the mobile ads SDK, made by MobileAds::CreateBannerView. A new banner is visible:
// it appears as soon as an ad has loaded, unless hidden first. Only the latest load counts; a
// failed reload keeps the ad already shown.
class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    void LoadAd(const AdRequest& request);
    void Show() { visible_ = true; }
    void Hide() { visible_ = false; }
    void SetPosition(BannerPosition position) { position_ = position; }
    // Takes the banner off the screen for good; later calls do nothing and no event follows.
    void Destroy();

    const std::string& adUnitId() const { return adUnitId_; }
    const AdSize& size() const { return size_; }
    BannerPosition position() const { return position_; }
    bool isVisible() const { return visible_ && !destroyed_; }
    bool isLoaded() const { return response_.has_value(); }
    bool isDestroyed() const { return destroyed_; }
    // Seen by the player: loaded, visible and not destroyed.
    bool IsOnScreen() const { return isVisible() && isLoaded(); }
    std::optional<ResponseInfo> GetResponseInfo() const { return response_; }
    // Where it shows on a screen of that size in pixels, at `density` pixels per unit: its size at
    // its position, no larger than the screen.
    engine::ScreenRect PlaceOn(int screenWidth, int screenHeight, float density) const;

    AdEvent<> onBannerAdLoaded;
    AdEvent<const AdError&> onBannerAdLoadFailed;

private:
    friend class MobileAds;
    BannerView(SimulatedAdNetwork& network, std::string adUnitId, AdSize size, BannerPosition position);

    SimulatedAdNetwork& network_;
    std::string adUnitId_;
    AdSize size_;
    BannerPosition position_;
    bool visible_ = true;
    bool destroyed_ = false;
    std::uint64_t request_ = 0;
    std::optional<ResponseInfo> response_;
};

}  // namespace packages::ads

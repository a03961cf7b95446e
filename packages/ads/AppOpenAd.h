#pragma once

#include <memory>
#include <optional>
#include <string>

#include "packages/ads/AdError.h"
#include "packages/ads/AdEvent.h"
#include "packages/ads/AdValue.h"
#include "packages/ads/ResponseInfo.h"
#include "packages/ads/SimulatedAdNetwork.h"

namespace packages::ads {

// A loaded app-open ad, handed to the completion of MobileAds::LoadAppOpenAd. It can be shown
// once, while fresh on the network's own clock (appOpenLifetime) and no other full-screen ad is
// on screen; a show that cannot happen raises onAdFullScreenContentFailed instead.
class AppOpenAd : public std::enable_shared_from_this<AppOpenAd> {
public:
    bool CanShowAd() const;
    void Show();
    // Releases the ad: it can no longer be shown and raises no more events.
    void Destroy() { destroyed_ = true; }

    const std::string& adUnitId() const { return ad_.adUnitId; }
    bool isDestroyed() const { return destroyed_; }
    std::optional<ResponseInfo> GetResponseInfo() const { return response_; }

    AdEvent<const AdValue&> onAdPaid;
    AdEvent<> onAdImpressionRecorded;
    AdEvent<> onAdClicked;
    AdEvent<> onAdFullScreenContentOpened;
    AdEvent<> onAdFullScreenContentClosed;
    AdEvent<const AdError&> onAdFullScreenContentFailed;

private:
    friend class MobileAds;
    AppOpenAd(SimulatedAdNetwork& network, ServedAd ad);
    std::optional<AdErrorCode> WhyNotShowable() const;

    SimulatedAdNetwork& network_;
    ServedAd ad_;
    ResponseInfo response_;
    bool shown_ = false;
    bool destroyed_ = false;
};

}  // namespace packages::ads

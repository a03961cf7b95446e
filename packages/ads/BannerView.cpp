/*
 * Loads a banner through the simulated network and works out where it sits on the screen. Loads
 * are numbered, and a result is accepted only if the banner still exists, is not destroyed and has
 * asked for nothing newer. A stored response is what makes the banner count as loaded.
 */
#include "packages/ads/BannerView.h"

#include <algorithm>
#include <utility>

#include "packages/ads/SimulatedAdNetwork.h"

namespace packages::ads {

BannerView::BannerView(SimulatedAdNetwork& network, std::string adUnitId, AdSize size,
                       BannerPosition position)
    : network_(network), adUnitId_(std::move(adUnitId)), size_(size), position_(position) {}

// The size is resolved in units, then scaled to pixels. A 320x50 banner at Bottom on a 1080x1920
// screen with density 3 is 960x150, at x = (1080 - 960) / 2 = 60 and y = 1920 - 150 = 1770.
// `density` must not be zero, as it divides.
engine::ScreenRect BannerView::PlaceOn(int screenWidth, int screenHeight, float density) const {
    const AdSize size =
        size_.ResolvedFor(static_cast<int>(screenWidth / density), static_cast<int>(screenHeight / density));
    const float width = std::min(static_cast<float>(screenWidth), size.width * density);
    const float height = std::min(static_cast<float>(screenHeight), size.height * density);
    const bool left = position_ == BannerPosition::TopLeft || position_ == BannerPosition::BottomLeft;
    const bool right = position_ == BannerPosition::TopRight || position_ == BannerPosition::BottomRight;
    const bool bottom = position_ == BannerPosition::Bottom || position_ == BannerPosition::BottomLeft ||
                        position_ == BannerPosition::BottomRight;
    // Top and Bottom set neither `left` nor `right`, so they are centred.
    const float x = left ? 0 : right ? screenWidth - width : (screenWidth - width) * 0.5f;
    return {x, bottom ? screenHeight - height : 0, width, height};
}

void BannerView::LoadAd(const AdRequest& /*request*/) {
    if (destroyed_) return;
    const std::uint64_t request = ++request_;
    network_.RequestLoad(
        AdFormat::Banner, adUnitId_, [weak = weak_from_this(), request](const LoadResult& result) {
            const auto self = weak.lock();
            // With two loads pending, request_ is 2, so the result of request 1 is dropped
            // whichever arrives first.
            if (!self || self->destroyed_ || self->request_ != request) return;
            if (result.ad) {
                self->response_ = ResponseInfo::For(*result.ad);
                self->onBannerAdLoaded.Raise();
            } else {
                // response_ is left alone here, which is how a failed reload keeps the earlier ad.
                self->onBannerAdLoadFailed.Raise(result.error ? *result.error
                                                              : AdError::For(AdErrorCode::InternalError));
            }
        });
}

void BannerView::Destroy() {
    destroyed_ = true;
    visible_ = false;
}

}  // namespace packages::ads

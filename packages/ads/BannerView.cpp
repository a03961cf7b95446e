#include "packages/ads/BannerView.h"

#include <utility>

#include "packages/ads/SimulatedAdNetwork.h"

namespace packages::ads {

BannerView::BannerView(SimulatedAdNetwork& network, std::string adUnitId, AdSize size,
                       BannerPosition position)
    : network_(network), adUnitId_(std::move(adUnitId)), size_(size), position_(position) {}

void BannerView::LoadAd(const AdRequest& /*request*/) {
    if (destroyed_) return;
    const std::uint64_t request = ++request_;
    network_.RequestLoad(
        AdFormat::Banner, adUnitId_, [weak = weak_from_this(), request](const LoadResult& result) {
            const auto self = weak.lock();
            if (!self || self->destroyed_ || self->request_ != request) return;
            if (result.ad) {
                self->response_ = ResponseInfo::For(*result.ad);
                self->onBannerAdLoaded.Raise();
            } else {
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

/*
 * Shows a loaded app-open ad at most once and turns the network's callbacks into the ad's own
 * events. Show first asks WhyNotShowable; a refusal is scheduled as a failure event, otherwise the
 * ad is marked as used and handed to the network. The callbacks hold only weak references, so a
 * pending one neither keeps the ad alive nor reaches it after Destroy.
 */
#include "packages/ads/AppOpenAd.h"

#include <cmath>
#include <utility>

namespace packages::ads {

AppOpenAd::AppOpenAd(SimulatedAdNetwork& network, ServedAd ad)
    : network_(network), ad_(std::move(ad)), response_(ResponseInfo::For(ad_)) {}

// The order decides which reason is reported: a used ad that has also expired gives AdAlreadyUsed.
// Expiry includes the boundary: loaded at 100 with a lifetime of 50, the ad is refused from 150
// on.
std::optional<AdErrorCode> AppOpenAd::WhyNotShowable() const {
    if (destroyed_ || shown_) return AdErrorCode::AdAlreadyUsed;
    if (network_.now() >= ad_.loadedAt + network_.config().appOpenLifetime) return AdErrorCode::AdExpired;
    if (network_.IsShowingFullScreenAd()) return AdErrorCode::AlreadyShowing;
    return std::nullopt;
}

bool AppOpenAd::CanShowAd() const {
    return !WhyNotShowable();
}

void AppOpenAd::Show() {
    if (destroyed_) return;
    const std::weak_ptr<AppOpenAd> weak = weak_from_this();
    // Handlers run with the ad held, so a handler that drops the holder's last reference to it
    // does not free it mid-event.
    const auto with = [weak](auto action) {
        // The destroyed flag is tested when the action runs, not when it is wrapped, so a Destroy
        // in between silences it.
        return [weak, action] {
            if (const auto self = weak.lock(); self && !self->destroyed_) action(*self);
        };
    };
    if (const auto why = WhyNotShowable()) {
        network_.Schedule(0, with([error = AdError::For(*why)](AppOpenAd& ad) {
                              ad.onAdFullScreenContentFailed.Raise(error);
                          }));
        return;
    }
    // Set before the network is asked, so an ad whose display then fails still counts as used.
    shown_ = true;
    FullScreenCallbacks callbacks;
    callbacks.opened = with([](AppOpenAd& ad) {
        ad.onAdFullScreenContentOpened.Raise();
        ad.onAdImpressionRecorded.Raise();
        // AdValue counts in micros: revenue of 0.0125 becomes 12500. Rounding avoids losing a
        // micro to floating-point error.
        ad.onAdPaid.Raise(AdValue{std::llround(ad.ad_.revenue * 1e6), "USD", AdValue::Precision::Precise});
    });
    // Written out by hand because `with` wraps only actions that take no argument from the
    // network.
    callbacks.failed = [weak](const AdError& error) {
        if (const auto self = weak.lock(); self && !self->destroyed_)
            self->onAdFullScreenContentFailed.Raise(error);
    };
    callbacks.clicked = with([](AppOpenAd& ad) { ad.onAdClicked.Raise(); });
    callbacks.closed = with([](AppOpenAd& ad) { ad.onAdFullScreenContentClosed.Raise(); });
    network_.ShowFullScreen(ad_, std::move(callbacks));
}

}  // namespace packages::ads

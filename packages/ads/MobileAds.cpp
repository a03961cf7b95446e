/*
 * Runs banners and app-open ads on top of the shared ad network, which supplies the timing:
 * start-up and load results are queued there and reach their completions from its Update. Callers
 * own the banners; banners_ keeps only weak pointers, so a view drops out of the listings once its
 * last owner lets go. The cover area registered by the constructor walks that same list to tell
 * whether a point lies under a banner.
 */
#include "packages/ads/MobileAds.h"

#include <cmath>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/ui/ScreenCovers.h"

namespace packages::ads {

MobileAds::MobileAds(SimulatedAdNetwork& network) : network_(network) {
    // The engine's own SDK is asked, not this object, which a test may own and free first.
    if (engine::Engine* engine = engine::Engine::CurrentOrNull())
        engine->GetOrCreateSystem<engine::ScreenCovers>().AddArea(
            "banner", [engine](engine::Vector2 point, int width, int height) {
                const auto* sdk = engine->FindSystem<MobileAds>();
                if (!sdk) return false;
                bool over = false;
                sdk->ForEachBannerOnScreen([&](const std::shared_ptr<BannerView>& banner) {
                    over = over || banner->PlaceOn(width, height, sdk->screenDensity).Contains(point);
                });
                return over;
            });
}

MobileAds& MobileAds::Current() {
    return engine::Engine::Current().GetOrCreateSystem<MobileAds>(SimulatedAdNetwork::Current());
}

void MobileAds::Initialize(InitCompletion completion) {
    const double delay = initialized_ ? 0 : network_.config().initLatency;
    network_.Schedule(delay, [this, completion = std::move(completion)] {
        // Set in the event rather than in the call, so a second Initialize made before this runs
        // also waits the full latency: with 0.5 s, calls at 0 and 0.2 s fall due at 0.5 and 0.7 s.
        initialized_ = true;
        InitializationStatus status;
        status.adapters["SimulatedAdNetwork"] =
            AdapterStatus{AdapterStatus::State::Ready, "Ready",
                          static_cast<int>(std::lround(network_.config().initLatency * 1000.0))};
        if (completion) completion(status);
    });
}

std::shared_ptr<BannerView> MobileAds::CreateBannerView(std::string adUnitId, AdSize size,
                                                        BannerPosition position) {
    if (size.adaptive) {
        int width = 1920;
        int height = 1080;
        if (const engine::Platform* platform = engine::Platform::TryCurrent()) {
            width = platform->screen.width;
            height = platform->screen.height;
        }
        // A zero or negative density counts as 1, which keeps the division valid. At 2.625, a 1920
        // x 1080 screen resolves as 731 x 411 units, fractions cut off.
        const float density = screenDensity > 0 ? screenDensity : 1.0f;
        size = size.ResolvedFor(static_cast<int>(width / density), static_cast<int>(height / density));
    }
    std::shared_ptr<BannerView> banner(new BannerView(network_, std::move(adUnitId), size, position));
    // Expired entries are pruned only here, so readers of banners_ must lock each pointer and skip
    // the empty ones.
    std::erase_if(banners_, [](const std::weak_ptr<BannerView>& b) { return b.expired(); });
    banners_.push_back(banner);
    return banner;
}

std::vector<std::shared_ptr<BannerView>> MobileAds::BannersOnScreen() const {
    std::vector<std::shared_ptr<BannerView>> shown;
    ForEachBannerOnScreen([&](const std::shared_ptr<BannerView>& banner) { shown.push_back(banner); });
    return shown;
}

std::vector<std::shared_ptr<BannerView>> MobileAds::Banners() const {
    std::vector<std::shared_ptr<BannerView>> live;
    // A destroyed banner can still have an owner, so a successful lock alone does not make it
    // live.
    for (const auto& weak : banners_)
        if (auto banner = weak.lock(); banner && !banner->isDestroyed()) live.push_back(std::move(banner));
    return live;
}

void MobileAds::LoadAppOpenAd(const std::string& adUnitId, const AdRequest& /*request*/,
                              AppOpenCompletion completion) {
    network_.RequestLoad(AdFormat::AppOpen, adUnitId,
                         [this, completion = std::move(completion)](const LoadResult& result) {
                             if (!completion) return;
                             std::shared_ptr<AppOpenAd> ad;
                             if (result.ad) ad.reset(new AppOpenAd(network_, *result.ad));
                             completion(std::move(ad), result.error);
                         });
}

}  // namespace packages::ads

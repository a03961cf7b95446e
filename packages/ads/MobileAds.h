#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "packages/ads/AdError.h"
#include "packages/ads/AdRequest.h"
#include "packages/ads/AdSize.h"
#include "packages/ads/AppOpenAd.h"
#include "packages/ads/BannerPosition.h"
#include "packages/ads/BannerView.h"
#include "packages/ads/SimulatedAdNetwork.h"

namespace packages::ads {

struct AdapterStatus {
    enum class State { NotReady, Ready };

    State initializationState = State::Ready;
    std::string description;
    int latencyMillis = 0;
};

struct InitializationStatus {
    std::map<std::string, AdapterStatus> adapters;

    const std::map<std::string, AdapterStatus>& getAdapterStatusMap() const { return adapters; }
};

// The mobile ads SDK: banners and app-open ads. All its completions and ad events come from the
// frame loop on the main thread, whether or not it was asked to raise them there.
class MobileAds : public engine::EngineSystem {
public:
    using InitCompletion = std::function<void(const InitializationStatus&)>;
    using AppOpenCompletion = std::function<void(std::shared_ptr<AppOpenAd>, const std::optional<AdError>&)>;

    // Its banners on screen cover the game where they show (ScreenCovers).
    explicit MobileAds(SimulatedAdNetwork& network);

    // The running engine's SDK, made on first use, backed by the engine's simulated network.
    static MobileAds& Current();

    void SetRaiseAdEventsOnMainThread(bool enabled) { raiseOnMainThread_ = enabled; }
    bool raiseAdEventsOnMainThread() const { return raiseOnMainThread_; }

    // Every call gets its own completion, after the network's start-up time the first time and
    // on the next update once started. The network's reachability does not matter.
    void Initialize(InitCompletion completion);
    bool IsInitialized() const { return initialized_; }

    // A full-width adaptive size takes the screen's width (pixels / screenDensity) now.
    std::shared_ptr<BannerView> CreateBannerView(std::string adUnitId, AdSize size, BannerPosition position);
    // The completion receives the ad or an error; on the fault the network can script, neither.
    void LoadAppOpenAd(const std::string& adUnitId, const AdRequest& request, AppOpenCompletion completion);

    // The live banners that the player sees, in creation order.
    std::vector<std::shared_ptr<BannerView>> BannersOnScreen() const;
    // Calls `visit` with each live banner on screen, building nothing: the screen asks on every
    // hover and click.
    template <class Visit>
    void ForEachBannerOnScreen(Visit&& visit) const {
        for (const auto& weak : banners_)
            if (auto banner = weak.lock(); banner && banner->IsOnScreen()) visit(banner);
    }
    // Every live banner, seen or not, in creation order.
    std::vector<std::shared_ptr<BannerView>> Banners() const;

    float screenDensity = 2.625f;  // pixels per density-independent unit

private:
    SimulatedAdNetwork& network_;
    bool raiseOnMainThread_ = false;
    bool initialized_ = false;
    std::vector<std::weak_ptr<BannerView>> banners_;
};

}  // namespace packages::ads

#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/platform/Listeners.h"
#include "packages/ads/AdError.h"
#include "packages/ads/AdInfo.h"
#include "packages/ads/SimulatedAdNetwork.h"

namespace packages::ads {

struct SdkConfiguration {
    bool isSuccessfullyInitialized = false;
    std::string countryCode = "US";
};

// The events of one full-screen format. Each names the ad unit it is about; handlers stay
// registered while their Subscription lives.
struct FullScreenAdEvents {
    engine::Listeners<const std::string&, const AdInfo&> onAdLoaded;
    engine::Listeners<const std::string&, const AdError&> onAdLoadFailed;
    engine::Listeners<const std::string&, const AdError&, const AdInfo&> onAdDisplayFailed;
    engine::Listeners<const std::string&, const AdInfo&> onAdDisplayed;
    engine::Listeners<const std::string&, const AdInfo&> onAdClicked;
    engine::Listeners<const std::string&, const AdInfo&> onAdHidden;
    engine::Listeners<const std::string&, const AdInfo&> onAdRevenuePaid;
};

struct RewardedAdEvents : FullScreenAdEvents {
    engine::Listeners<const std::string&, const Reward&, const AdInfo&> onAdReceivedReward;
};

// The ad mediation SDK: interstitials and rewarded videos per ad unit, with their revenue.
// Every event comes from the frame loop (the network's update), on the main thread. The SDK key
// and ad unit identifiers are kept but never written to a log line.
class MediationSdk : public engine::EngineSystem {
public:
    explicit MediationSdk(SimulatedAdNetwork& network) : network_(network) {}

    // The running engine's SDK, made on first use, backed by the engine's simulated network.
    static MediationSdk& Current();

    void SetSdkKey(std::string sdkKey) { sdkKey_ = std::move(sdkKey); }
    bool hasSdkKey() const { return !sdkKey_.empty(); }
    void SetVerboseLogging(bool enabled) { verbose_ = enabled; }
    bool IsVerboseLoggingEnabled() const { return verbose_; }

    // Starts the SDK; onSdkInitialized follows after the network's start-up time. Calls after the
    // first do nothing. The ad units are only a hint to warm up and may be left out.
    void InitializeSdk(const std::vector<std::string>& adUnitIds = {});
    bool IsInitialized() const { return initialized_; }
    engine::Listeners<const SdkConfiguration&> onSdkInitialized;

    void ShowMediationDebugger() { debuggerShowing_ = true; }
    void CloseMediationDebugger() { debuggerShowing_ = false; }
    bool IsMediationDebuggerShowing() const { return debuggerShowing_; }

    // A load while that ad unit is loading or holds a ready ad does nothing.
    void LoadInterstitial(const std::string& adUnitId);
    bool IsInterstitialReady(const std::string& adUnitId) const;
    // Shows the ready ad; without one, a display failure (NotReady) follows.
    void ShowInterstitial(const std::string& adUnitId,
                          const std::optional<std::string>& placement = std::nullopt,
                          const std::optional<std::string>& customData = std::nullopt);
    FullScreenAdEvents interstitialEvents;

    void LoadRewardedAd(const std::string& adUnitId);
    bool IsRewardedAdReady(const std::string& adUnitId) const;
    void ShowRewardedAd(const std::string& adUnitId,
                        const std::optional<std::string>& placement = std::nullopt,
                        const std::optional<std::string>& customData = std::nullopt);
    RewardedAdEvents rewardedEvents;

private:
    enum class UnitState { Idle, Loading, Ready, Showing };
    struct Unit {
        UnitState state = UnitState::Idle;
        std::optional<ServedAd> ad;
    };

    void Load(AdFormat format, const std::string& adUnitId);
    bool IsReady(AdFormat format, const std::string& adUnitId) const;
    void Show(AdFormat format, const std::string& adUnitId, const std::optional<std::string>& placement);
    FullScreenAdEvents& EventsOf(AdFormat format);
    std::map<std::string, Unit>& UnitsOf(AdFormat format);
    const std::map<std::string, Unit>& UnitsOf(AdFormat format) const;
    AdInfo InfoOf(const ServedAd& ad, const std::string& placement) const;
    void Verbose(std::string_view line) const;

    SimulatedAdNetwork& network_;
    std::string sdkKey_;
    bool verbose_ = false;
    bool initializing_ = false;
    bool initialized_ = false;
    bool debuggerShowing_ = false;
    std::map<std::string, Unit> interstitials_;
    std::map<std::string, Unit> rewardeds_;
};

}  // namespace packages::ads

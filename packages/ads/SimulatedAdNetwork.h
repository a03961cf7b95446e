#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Random.h"
#include "engine/platform/Listeners.h"
#include "packages/ads/AdError.h"
#include "packages/ads/AdFormat.h"
#include "packages/ads/AdNetworkEvent.h"

namespace packages::ads {

struct SimulatedAdNetworkConfig {
    std::uint64_t seed = 1;
    double fillRate = 0.9;                // share of loads that get an ad, 0 to 1
    double loadLatency = 1.5;             // real seconds from a load request to its result
    double initLatency = 0.5;             // real seconds an SDK takes to start
    double showDuration = 5;              // real seconds a full-screen ad runs before it ends
    double appOpenLifetime = 4 * 3600;    // real seconds a loaded app-open ad can be shown
    double interstitialRevenue = 0.0125;  // US dollars per impression
    double rewardedRevenue = 0.02;        // US dollars per impression
    double appOpenRevenue = 0.005;        // US dollars per impression
    std::string rewardLabel = "coins";
    int rewardAmount = 1;
    std::vector<std::string> networkNames = {"SimNet", "LocalDemand", "OfflineExchange"};
};

// What a scripted load answers.
struct LoadOutcome {
    enum class Kind { Fill, Fail, Empty };

    Kind kind = Kind::Fill;
    AdErrorCode code = AdErrorCode::NoFill;

    static LoadOutcome Fill() { return {Kind::Fill, AdErrorCode::Unknown}; }
    static LoadOutcome Fail(AdErrorCode code) { return {Kind::Fail, code}; }
    // Neither an ad nor an error: a fault some SDK versions show.
    static LoadOutcome Empty() { return {Kind::Empty, AdErrorCode::Unknown}; }
};

// One ad the network served.
struct ServedAd {
    std::uint64_t id = 0;
    AdFormat format = AdFormat::Interstitial;
    std::string adUnitId;
    std::string networkName;
    double revenue = 0;   // US dollars per impression
    double loadedAt = 0;  // network seconds
    double latency = 0;   // real seconds the load took
};

struct LoadResult {
    std::optional<ServedAd> ad;
    std::optional<AdError> error;
};

// What happens to a full-screen ad while it is on screen, in order: opened, then (on request)
// clicked, then for a rewarded video watched to the end the reward, then closed; or failed alone.
struct FullScreenCallbacks {
    std::function<void()> opened;
    std::function<void(const AdError&)> failed;
    std::function<void()> clicked;
    std::function<void()> rewarded;
    std::function<void()> closed;
};

// The offline ad network behind both ad SDKs. It keeps its own clock of real seconds, advanced by
// the frame loop, and delivers every result and ad event from its Update, on the main thread:
// never from inside the call that caused it. Loads answer after `loadLatency`: with NoNetwork while
// the probe finds no network, otherwise with an ad at `fillRate` (seeded) or, when a test scripted
// them, with the next outcomes of that format. A shown full-screen ad
// is an overlay that ends after `showDuration` real seconds, or when CloseNow or WatchToEnd says.
class SimulatedAdNetwork : public engine::EngineSystem {
public:
    using Config = SimulatedAdNetworkConfig;
    using Probe = std::function<bool()>;

    // An empty probe asks the running engine's platform for its reachability.
    explicit SimulatedAdNetwork(Config config = {}, Probe reachable = {});

    // The running engine's network, made on first use.
    static SimulatedAdNetwork& Current();

    // Replaces the configuration and restarts the generator from its seed.
    void Configure(Config config);
    // Changes the fill rate of later loads, keeping the generator where it is.
    void SetFillRate(double fillRate) { config_.fillRate = fillRate; }
    const Config& config() const { return config_; }
    void SetReachabilityProbe(Probe reachable);
    bool IsReachable() const;

    // Real seconds this network has run, as of the current moment of the frame.
    double now() const;

    // Test double. Scripted outcomes are used in order by the next loads of that format that
    // reach the network; scripted display failures by its next shows.
    void ScriptLoad(AdFormat format, LoadOutcome outcome);
    void ScriptDisplayFailure(AdFormat format, AdErrorCode code = AdErrorCode::DisplayFailed);

    // The full-screen ad on screen, if any.
    bool IsShowingFullScreenAd() const { return showing_.has_value(); }
    std::optional<AdFormat> showingFormat() const;
    // The user closes the ad now: a rewarded video closed this way pays no reward.
    void CloseNow();
    // The ad plays to its end now: a rewarded video pays its reward, then closes.
    void WatchToEnd();
    // The user taps the ad on screen.
    void Click();

    // Ads the player has seen: full-screen ads that opened, banner loads that were filled.
    int shownCount(AdFormat format) const {
        const auto found = shown_.find(format);
        return found == shown_.end() ? 0 : found->second;
    }
    // Loads answered with an ad, by format.
    int filledCount(AdFormat format) const {
        const auto found = filled_.find(format);
        return found == filled_.end() ? 0 : found->second;
    }
    // The latest ad a load of `format` was answered with, as of its answer.
    std::optional<ServedAd> lastServed(AdFormat format) const {
        const auto found = lastServed_.find(format);
        if (found == lastServed_.end()) return std::nullopt;
        return found->second;
    }

    // Used by the SDKs. The result arrives through `done` from a later Update.
    void RequestLoad(AdFormat format, const std::string& adUnitId,
                     std::function<void(const LoadResult&)> done);
    // Opens `ad` as the overlay, or fails it when another is showing or a failure is scripted.
    void ShowFullScreen(const ServedAd& ad, FullScreenCallbacks callbacks);
    // Delivers `event` from the first Update at least `delaySeconds` of real time from now.
    std::uint64_t Schedule(double delaySeconds, std::function<void()> event);
    void Cancel(std::uint64_t eventId);
    std::size_t pendingEvents() const { return queue_.size(); }

    void Update(float unscaledSeconds) override;

    // Every load, show and close, for watchers that count what a run's players saw.
    engine::Listeners<const AdNetworkEvent&> observed;

private:
    struct Key {
        double due;
        std::uint64_t sequence;
        friend bool operator<(const Key& a, const Key& b) {
            return a.due < b.due || (a.due == b.due && a.sequence < b.sequence);
        }
    };
    struct Showing {
        ServedAd ad;
        FullScreenCallbacks callbacks;
        std::uint64_t endEvent = 0;
    };

    LoadResult Decide(AdFormat format, const std::string& adUnitId);
    double RevenueOf(AdFormat format) const;
    void PlayedToEnd();
    void Notify(AdNetworkEvent::Kind kind, AdFormat format, const std::string& adUnitId, double revenue = 0,
                bool flag = false);
    std::optional<std::uint64_t> CurrentFrame() const;

    Config config_;
    Probe reachable_;
    engine::Random random_;
    double clock_ = 0;  // real seconds, as of the last Update
    std::optional<std::uint64_t> seenFrame_;
    std::uint64_t nextSequence_ = 1;
    std::uint64_t nextAdId_ = 1;
    std::map<Key, std::function<void()>> queue_;
    std::map<std::uint64_t, Key> keys_;
    std::map<AdFormat, std::deque<LoadOutcome>> scriptedLoads_;
    std::map<AdFormat, std::deque<AdErrorCode>> scriptedDisplayFailures_;
    std::optional<Showing> showing_;
    std::map<AdFormat, int> shown_;
    std::map<AdFormat, int> filled_;
    std::map<AdFormat, ServedAd> lastServed_;
};

}  // namespace packages::ads

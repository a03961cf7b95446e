#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "game/ads/AdmobAdsManager.h"
#include "packages/ads/AdNetworkEvent.h"
#include "packages/ads/BannerView.h"
#include "packages/ads/ConsentService.h"
#include "packages/ads/MediationSdk.h"
#include "packages/ads/MobileAds.h"
#include "packages/ads/SimulatedAdNetwork.h"
#include "packages/analytics/Analytics.h"
#include "tests/support/TestWorld.h"

namespace testing_support {

// A test world with the ad services: the simulated ad network filling every load (tests script
// failures with network().ScriptLoad), both ad SDKs, a consent service whose user answers only
// when the test calls consent().AnswerForm(), analytics kept in memory, and every log line
// captured from construction on.
class AdTestWorld : public TestWorld {
public:
    static constexpr int kSplashScene = 0;
    static constexpr int kMenuScene = 1;
    static constexpr int kCityScene = 2;

    // Real seconds of the simulated network: a load answers after kLoadLatency, an SDK starts
    // after kInitLatency, a full-screen ad ends by itself after kShowDuration.
    static constexpr double kLoadLatency = 1.5;
    static constexpr double kInitLatency = 0.5;
    static constexpr double kShowDuration = 5;

    explicit AdTestWorld(const engine::PlatformOptions& options = DefaultOptions());

    packages::ads::SimulatedAdNetwork& network() { return network_; }
    packages::ads::MediationSdk& mediation() { return mediation_; }
    packages::ads::MobileAds& mobileAds() { return mobileAds_; }
    packages::ads::ConsentService& consent() { return consent_; }
    packages::analytics::Analytics& analytics() { return analytics_; }
    packages::analytics::MemorySink& events() { return *events_; }
    engine::LogCapture& log() { return log_; }

    // The device gains or loses its network (local network or none).
    void SetOnline(bool online);
    // The player leaves the game for the background and comes back to it.
    void LeaveAndReturn();
    // Leaves and returns; whether the return made the manager show or ask for an app-open ad.
    bool ReturnAsksForAppOpen();

    // Everything the network saw since construction, in order.
    const std::vector<packages::ads::AdNetworkEvent>& networkEvents() const { return networkEvents_; }
    int CountOf(packages::ads::AdNetworkEvent::Kind kind, packages::ads::AdFormat format) const;
    // The units of the loads of `format` requested so far, in order.
    std::vector<std::string> UnitsRequested(packages::ads::AdFormat format) const;
    // The latest live banner made for `adUnitId`, or none.
    std::shared_ptr<packages::ads::BannerView> LiveBanner(const std::string& adUnitId) const;
    // The response description of the latest app-open ad the network served.
    std::string LastAppOpenResponse() const;

    // Inside a scene factory: adds a root object holding an ad manager, set up by `configure`
    // before it wakes.
    static game::AdmobAdsManager& AddAdManager(
        const std::function<void(game::AdmobAdsManager&)>& configure = {});
    // Loads `buildIndex` holding one object with an ad manager, set up by `configure` before it
    // wakes. Returns the new manager, or nullptr when it destroyed itself as a duplicate.
    game::AdmobAdsManager* LoadSceneWithAdManager(
        int buildIndex, const std::function<void(game::AdmobAdsManager&)>& configure = {});
    // Loads `buildIndex` as an empty scene (the menu or the city as far as the ads can tell).
    void LoadEmptyScene(int buildIndex);

    // Steps frames until `line` is logged once more than now (either log), for at most
    // `maxSeconds` of real time. Returns the game time of the frame that wrote it.
    std::optional<double> RunUntilLogged(std::string_view line, double maxSeconds);
    // Steps frames for `seconds` of real time; returns the game time of each frame that wrote
    // `line` (either log), once per line written.
    std::vector<double> RunForTiming(std::string_view line, double seconds);
    // Steps frames until every format the registered manager enables has loaded, as the SDKs
    // tell: the interstitial, the rewarded video, an app-open ad and one banner per enabled slot.
    bool RunUntilAdsLoaded(double maxSeconds = 5);
    // Steps frames until `condition` holds, for at most `maxSeconds`; returns whether it held.
    bool RunUntil(const std::function<bool()>& condition, double maxSeconds);

private:
    engine::LogCapture log_;
    std::vector<packages::ads::AdNetworkEvent> networkEvents_;
    engine::Subscription networkWatch_;
    packages::ads::SimulatedAdNetwork& network_;
    packages::ads::MediationSdk& mediation_;
    packages::ads::MobileAds& mobileAds_;
    packages::ads::ConsentService& consent_;
    packages::analytics::Analytics& analytics_;
    packages::analytics::MemorySink* events_ = nullptr;
};

}  // namespace testing_support

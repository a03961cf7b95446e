/*
 * Puts simulated ad services on a fresh engine, then lets a test drive them and look at what
 * happened. The constructor configures the network and the consent service before it subscribes a
 * recorder, and the counting queries read the one event list that recorder fills. Time moves only
 * when a test steps it: the Run helpers run single frames until a log line, a condition or a limit
 * in simulated real time is reached. Scene helpers build the ad manager inside the base class's
 * LoadScene, so it exists when that call returns.
 */
#include "tests/support/AdTestWorld.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "packages/ads/ResponseInfo.h"

namespace testing_support {

// The base class is constructed first, so the engine exists before any of these Current() calls
// runs.
AdTestWorld::AdTestWorld(const engine::PlatformOptions& options)
    : TestWorld(options),
      network_(packages::ads::SimulatedAdNetwork::Current()),
      mediation_(packages::ads::MediationSdk::Current()),
      mobileAds_(packages::ads::MobileAds::Current()),
      consent_(packages::ads::ConsentService::Current()),
      analytics_(packages::analytics::Analytics::Current()) {
    packages::ads::SimulatedAdNetwork::Config config;
    config.fillRate = 1;
    config.loadLatency = kLoadLatency;
    config.initLatency = kInitLatency;
    config.showDuration = kShowDuration;
    network_.Configure(config);
    packages::ads::ConsentConfig consent;
    // A negative delay means no answer comes by itself; the form waits for the test's
    // AnswerForm().
    consent.answerDelay = -1;
    consent_.Configure(consent);
    events_ = &analytics_.UseMemorySink();
    networkWatch_ = network_.observed.Subscribe(
        [this](const packages::ads::AdNetworkEvent& e) { networkEvents_.push_back(e); });
}

void AdTestWorld::SetOnline(bool online) {
    platform().network.SetReachability(online ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                              : engine::NetworkReachability::NotReachable);
}

void AdTestWorld::LeaveAndReturn() {
    platform().application.SetPaused(true);
    platform().application.SetPaused(false);
}

// Compares a running total of app-open shows asked and loads requested around the pause and
// return. With 2 shows and 3 loads before, one new load makes 6 against 5 and gives true. No frame
// is stepped, so only requests made during the two SetPaused calls count.
bool AdTestWorld::ReturnAsksForAppOpen() {
    using Kind = packages::ads::AdNetworkEvent::Kind;
    const auto asks = [&] {
        return CountOf(Kind::ShowAsked, packages::ads::AdFormat::AppOpen) +
               CountOf(Kind::LoadRequested, packages::ads::AdFormat::AppOpen);
    };
    const int before = asks();
    LeaveAndReturn();
    return asks() > before;
}

int AdTestWorld::CountOf(packages::ads::AdNetworkEvent::Kind kind, packages::ads::AdFormat format) const {
    return static_cast<int>(std::count_if(networkEvents_.begin(), networkEvents_.end(), [&](const auto& e) {
        return e.kind == kind && e.format == format;
    }));
}

std::vector<std::string> AdTestWorld::UnitsRequested(packages::ads::AdFormat format) const {
    std::vector<std::string> units;
    // Repeated requests for a unit stay in the list, so its length is the number of loads
    // requested.
    for (const auto& e : networkEvents_)
        if (e.kind == packages::ads::AdNetworkEvent::Kind::LoadRequested && e.format == format)
            units.push_back(e.adUnitId);
    return units;
}

std::shared_ptr<packages::ads::BannerView> AdTestWorld::LiveBanner(const std::string& adUnitId) const {
    const auto banners = mobileAds_.Banners();
    // Searching from the back finds the newest of several banners that share a unit id.
    const auto found = std::find_if(banners.rbegin(), banners.rend(),
                                    [&](const auto& banner) { return banner->adUnitId() == adUnitId; });
    return found == banners.rend() ? nullptr : *found;
}

std::string AdTestWorld::LastAppOpenResponse() const {
    const auto served = network_.lastServed(packages::ads::AdFormat::AppOpen);
    return served ? packages::ads::ResponseInfo::For(*served).ToString() : std::string{};
}

game::AdmobAdsManager& AdTestWorld::AddAdManager(
    const std::function<void(game::AdmobAdsManager&)>& configure) {
    auto& manager = engine::GameObject::Create("AdmobAdsManager").AddComponent<game::AdmobAdsManager>();
    if (configure) configure(manager);
    return manager;
}

game::AdmobAdsManager* AdTestWorld::LoadSceneWithAdManager(
    int buildIndex, const std::function<void(game::AdmobAdsManager&)>& configure) {
    engine::Ref<game::AdmobAdsManager> made;
    LoadScene(buildIndex, [&made, configure](engine::Scene&) { made = &AddAdManager(configure); });
    // A manager that became the registered instance is returned without stepping a frame; only a
    // duplicate costs one, after which the reference reads as null.
    if (game::AdmobAdsManager::Instance == made) return made.get();
    // A duplicate is gone once the destroy it asked for at wake-up has run.
    Frame();
    return made.get();
}

void AdTestWorld::LoadEmptyScene(int buildIndex) {
    LoadScene(buildIndex, [](engine::Scene&) {});
}

std::optional<double> AdTestWorld::RunUntilLogged(std::string_view line, double maxSeconds) {
    // Counting first keeps lines logged before the call from ending the wait at once.
    const std::size_t before = log_.Count(line);
    const double end = time().realtime + maxSeconds;
    // The limit is real time while the result is game time. The small tolerance absorbs rounding
    // in the summed frame deltas, which could otherwise add a frame past the end.
    while (time().realtime < end - 1e-9) {
        Frame();
        if (log_.Count(line) > before) return time().time;
    }
    return std::nullopt;
}

std::vector<double> AdTestWorld::RunForTiming(std::string_view line, double seconds) {
    std::vector<double> times;
    const double end = time().realtime + seconds;
    while (time().realtime < end - 1e-9) {
        const std::size_t before = log_.Count(line);
        Frame();
        // A frame that takes the count from 4 to 6 adds its game time twice.
        for (std::size_t n = log_.Count(line); n > before; --n) times.push_back(time().time);
    }
    return times;
}

bool AdTestWorld::RunUntilAdsLoaded(double maxSeconds) {
    return RunUntil(
        [&] {
            // Looked up anew at each check, because a manager may register, or be replaced, while
            // frames run.
            const game::AdmobAdsManager* m = game::AdmobAdsManager::Instance.get();
            if (!m) return false;
            // The flags add up as 0 or 1, so the adaptive and medium banners alone give 2.
            const int enabledBanners = m->Enable_AdaptiveBanner + m->Enable_SmallBanner1 +
                                       m->Enable_SmallBanner2 + m->Enable_MediumBanner;
            const auto banners = mobileAds_.Banners();
            // The interstitial and the rewarded ad are required whatever the flags say, while
            // app-open counts only if enabled. The banner count must match exactly, since all_of
            // would also accept an empty list.
            return mediation_.IsInterstitialReady(m->InterstitialAdUnitId) &&
                   mediation_.IsRewardedAdReady(m->RewardedAdUnitId) &&
                   (!m->Enable_AppOpen || network_.filledCount(packages::ads::AdFormat::AppOpen) > 0) &&
                   static_cast<int>(banners.size()) == enabledBanners &&
                   std::all_of(banners.begin(), banners.end(), [](const auto& b) { return b->isLoaded(); });
        },
        maxSeconds);
}

bool AdTestWorld::RunUntil(const std::function<bool()>& condition, double maxSeconds) {
    const double end = time().realtime + maxSeconds;
    // The condition is tested before the deadline, so one that already holds returns true without
    // a frame, and one met by the last frame still counts.
    while (!condition()) {
        if (time().realtime >= end - 1e-9) return false;
        Frame();
    }
    return true;
}

}  // namespace testing_support

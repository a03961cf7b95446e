/*
 * Measures what the ad manager adds to a steady menu frame by running two engines side by side,
 * one with the manager in the scene and one without. SettleAds sets up the simulated network and
 * consent service first, then loads the scene and runs it until the ads are in place. If they are
 * not, the process aborts, so no figure can come from a half-loaded state.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "bench/support/BenchEngine.h"
#include "bench/support/Ratio.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "game/ads/AdmobAdsManager.h"
#include "packages/ads/ConsentService.h"
#include "packages/ads/MobileAds.h"
#include "packages/ads/SimulatedAdNetwork.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;  // seconds
constexpr int kMenuScene = 1;

// Both engines get the same fixed date and time, so clock-dependent work sees equal input on
// either side.
engine::PlatformOptions Options() {
    engine::PlatformOptions o = bench_support::QuietPlatform();
    o.fixedTime = engine::DateTime(2026, 3, 14, 9, 26, 53);
    return o;
}

void LoadMenu(engine::Engine& e, bool withManager) {
    e.scenes().Register(kMenuScene, "Menu", [withManager](engine::Scene&) {
        engine::GameObject::Create("Camera");
        if (withManager) {
            auto& manager =
                engine::GameObject::Create("AdmobAdsManager").AddComponent<game::AdmobAdsManager>();
            manager.Enable_SmallBanner1 = true;
            manager.Enable_SmallBanner2 = true;
        }
    });
    e.scenes().LoadScene(kMenuScene);
    e.scenes().RunPendingLoads();
}

// Runs the manager's engine until every format is loaded and the start-up poll has stopped.
void SettleAds(engine::Engine& e) {
    // Starts from the current settings so that only the fill rate changes. This and the consent
    // setup come before LoadMenu, because the manager is created during that load.
    auto config = packages::ads::SimulatedAdNetwork::Current().config();
    config.fillRate = 1;
    packages::ads::SimulatedAdNetwork::Current().Configure(config);
    packages::ads::ConsentConfig consent;
    consent.formAvailable = false;
    packages::ads::ConsentService::Current().Configure(consent);
    LoadMenu(e, true);
    // Ten seconds at 1/60 s is about 600 frames.
    e.RunFor(10, kFrame);

    const game::AdmobAdsManager* manager = game::AdmobAdsManager::Instance.get();
    auto& mediation = packages::ads::MediationSdk::Current();
    const auto banners = packages::ads::MobileAds::Current().Banners();
    // The null test comes first because later terms read the manager's ad unit ids. The count of
    // four also matters: all_of is true for an empty list.
    const bool settled =
        manager &&
        packages::ads::SimulatedAdNetwork::Current().filledCount(packages::ads::AdFormat::AppOpen) == 1 &&
        banners.size() == 4 &&
        std::all_of(banners.begin(), banners.end(), [](const auto& b) { return b->isLoaded(); }) &&
        mediation.IsInterstitialReady(manager->InterstitialAdUnitId) &&
        mediation.IsRewardedAdReady(manager->RewardedAdUnitId);
    if (!settled) {
        std::fprintf(stderr, "the ads did not settle\n");
        std::abort();
    }
}

// One frame of the menu with the ad manager, its SDKs and every format loaded, against the same
// frame without them; allocs_per_call counts the heap allocations of the manager's frames.
void BM_SteadyFrameWithAdManager(benchmark::State& state) {
    engine::LogCapture quiet;
    engine::Engine withoutAds(Options());
    LoadMenu(withoutAds, false);
    withoutAds.RunFor(10, kFrame);
    engine::Engine withAds(Options());
    SettleAds(withAds);

    bench_support::RunAgainstBaseline(
        state, [&] { withAds.Frame(kFrame); }, [&] { withoutAds.Frame(kFrame); });
}

}  // namespace

BENCHMARK(BM_SteadyFrameWithAdManager)->UseManualTime();

BENCHMARK_MAIN();

/*
 * Checks the tallies a simulated ad network keeps per format: ads shown, loads filled and the
 * latest served ad. Each test builds a TestWorld before asking for SimulatedAdNetwork::Current(),
 * scripts or configures how loads end, then runs frames so the answers arrive before the results
 * are read. Loads and full-screen shows are driven separately, so an ad can be shown here without
 * a load behind it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "packages/ads/SimulatedAdNetwork.h"
#include "tests/support/TestWorld.h"

namespace {

using packages::ads::AdErrorCode;
using packages::ads::AdFormat;
using packages::ads::LoadOutcome;
using packages::ads::SimulatedAdNetwork;

// Shown means seen: a full-screen ad that opened, a banner load that got an ad. Failed shows
// and unfilled loads count nothing.
TEST(SimulatedAdNetworkCounts, CountsTheAdsThePlayerSawByFormat) {
    testing_support::TestWorld world;
    auto& network = SimulatedAdNetwork::Current();
    network.ScriptLoad(AdFormat::Banner, LoadOutcome::Fill());
    network.ScriptLoad(AdFormat::Banner, LoadOutcome::Fail(AdErrorCode::NoFill));
    network.RequestLoad(AdFormat::Banner, "banner", [](const auto&) {});
    network.RequestLoad(AdFormat::Banner, "banner", [](const auto&) {});
    world.RunFor(2);

    // Built by hand with just a format, never loaded; that is why shownCount ends at 1 for
    // interstitials while filledCount stays 0.
    packages::ads::ServedAd interstitial;
    interstitial.format = AdFormat::Interstitial;
    network.ShowFullScreen(interstitial, {});
    network.ShowFullScreen(interstitial, {});  // fails: one is already showing
    world.Frame();
    // Clears the screen first, so the app-open show below fails through its script and not because
    // the interstitial is still up.
    network.CloseNow();
    network.ScriptDisplayFailure(AdFormat::AppOpen);
    packages::ads::ServedAd appOpen;
    appOpen.format = AdFormat::AppOpen;
    network.ShowFullScreen(appOpen, {});
    world.Frame();

    EXPECT_EQ(network.shownCount(AdFormat::Banner), 1);
    EXPECT_EQ(network.shownCount(AdFormat::Interstitial), 1);
    EXPECT_EQ(network.shownCount(AdFormat::AppOpen), 0);
    EXPECT_EQ(network.shownCount(AdFormat::Rewarded), 0);
    EXPECT_EQ(network.filledCount(AdFormat::Banner), 1) << "the failed load filled nothing";
    EXPECT_EQ(network.filledCount(AdFormat::Interstitial), 0) << "shown without a load";
}

// A new fill rate applies to the next loads without starting the seeded sequence over.
TEST(SimulatedAdNetworkCounts, ANewFillRateKeepsTheGeneratorWhereItIs) {
    // Plays 40 loads at rate 0.5 in a world of its own and writes one character per answer. The
    // call at i == 20 sets the same rate again, so only a restarted generator could make the two
    // patterns differ: characters 20 to 39 would then replay 0 to 19.
    auto fills = [](bool changeRate) {
        testing_support::TestWorld world;
        auto& network = SimulatedAdNetwork::Current();
        SimulatedAdNetwork::Config config;
        config.fillRate = 0.5;
        // With no latency, the frame run after each request answers it, and the pattern grows in
        // request order.
        config.loadLatency = 0;
        network.Configure(config);
        std::string pattern;
        for (int i = 0; i < 40; ++i) {
            if (i == 20 && changeRate) network.SetFillRate(0.5);
            network.RequestLoad(AdFormat::Interstitial, "unit",
                                [&](const packages::ads::LoadResult& r) { pattern += r.ad ? 'x' : '.'; });
            world.Frame();
        }
        return pattern;
    };
    EXPECT_EQ(fills(true), fills(false));

    testing_support::TestWorld world;
    auto& network = SimulatedAdNetwork::Current();
    network.SetFillRate(0);
    int filled = 0;
    for (int i = 0; i < 20; ++i)
        network.RequestLoad(AdFormat::Rewarded, "unit",
                            [&](const packages::ads::LoadResult& r) { filled += r.ad ? 1 : 0; });
    world.RunFor(2);
    EXPECT_EQ(filled, 0);
}

// The record of the latest served ad per format is what a caller received; unfilled loads
// leave it as it was.
TEST(SimulatedAdNetworkCounts, KeepsTheLatestServedAdPerFormat) {
    testing_support::TestWorld world;
    auto& network = SimulatedAdNetwork::Current();
    EXPECT_FALSE(network.lastServed(AdFormat::AppOpen));
    std::vector<packages::ads::ServedAd> received;
    const auto keep = [&](const packages::ads::LoadResult& r) {
        if (r.ad) received.push_back(*r.ad);
    };
    network.ScriptLoad(AdFormat::AppOpen, LoadOutcome::Fill());
    network.ScriptLoad(AdFormat::AppOpen, LoadOutcome::Fill());
    network.ScriptLoad(AdFormat::AppOpen, LoadOutcome::Fail(AdErrorCode::NoFill));
    // Each load is answered before the next is asked for, so the two filled ads get different
    // loadedAt times and the comparison below can tell them apart.
    network.RequestLoad(AdFormat::AppOpen, "first", keep);
    world.RunFor(2);
    network.RequestLoad(AdFormat::AppOpen, "second", keep);
    world.RunFor(2);
    network.RequestLoad(AdFormat::AppOpen, "unfilled", keep);
    world.RunFor(2);

    ASSERT_EQ(received.size(), 2u);
    const auto last = network.lastServed(AdFormat::AppOpen);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->id, received.back().id);
    EXPECT_EQ(last->adUnitId, "second");
    EXPECT_EQ(last->loadedAt, received.back().loadedAt);
    EXPECT_FALSE(network.lastServed(AdFormat::Banner));
}

}  // namespace

#include "window/AdPainter.h"

#include <gtest/gtest.h>

#include "packages/ads/SimulatedAdNetwork.h"
#include "tests/support/TestWorld.h"

namespace {

using packages::ads::AdFormat;
using packages::ads::SimulatedAdNetwork;
using testing_support::TestWorld;

constexpr double kShowDuration = 4;
constexpr double kFrameTolerance = 2 * TestWorld::kFrame;

packages::ads::ServedAd Ad(AdFormat format) {
    packages::ads::ServedAd ad;
    ad.format = format;
    return ad;
}

// An interstitial that plays to its end and, as it closes, has an app-open ad open in the same
// frame: each ad's countdown starts at its own opening.
TEST(AdPainterCountdown, EachFullScreenAdCountsFromItsOwnOpening) {
    TestWorld world;
    SimulatedAdNetwork& network = SimulatedAdNetwork::Current();
    SimulatedAdNetwork::Config config;
    config.showDuration = kShowDuration;
    network.Configure(config);
    citydrive_window::AdPainter painter(nullptr);
    EXPECT_EQ(painter.SecondsLeft(), std::nullopt) << "no ad on screen";

    packages::ads::FullScreenCallbacks interstitial;
    interstitial.closed = [&] { network.ShowFullScreen(Ad(AdFormat::AppOpen), {}); };
    network.ShowFullScreen(Ad(AdFormat::Interstitial), interstitial);
    world.Frame();
    ASSERT_TRUE(painter.SecondsLeft());
    EXPECT_NEAR(*painter.SecondsLeft(), kShowDuration, kFrameTolerance);
    world.RunFor(1.5);
    EXPECT_NEAR(*painter.SecondsLeft(), kShowDuration - 1.5, kFrameTolerance);

    // The frame the interstitial ends in opens the app-open ad.
    while (network.showingFormat() == AdFormat::Interstitial) world.Frame();
    ASSERT_EQ(network.showingFormat(), AdFormat::AppOpen);
    ASSERT_TRUE(painter.SecondsLeft());
    EXPECT_NEAR(*painter.SecondsLeft(), kShowDuration, kFrameTolerance) << "the app-open ad's own clock";
    world.RunFor(1);
    EXPECT_NEAR(*painter.SecondsLeft(), kShowDuration - 1, kFrameTolerance);

    network.CloseNow();
    EXPECT_EQ(painter.SecondsLeft(), std::nullopt) << "closed";
}

}  // namespace
